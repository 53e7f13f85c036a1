#include "engine/core/Scene.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/StartingComponent.h"

namespace Engine {

namespace {
bool OrderLess(const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); }

// Whether the function starts with a return: calling it does nothing at all.
bool ReturnsAtOnce(const void* code) {
    const auto* b = static_cast<const unsigned char*>(code);
#if defined(__x86_64__)
    if (b[0] == 0xC3) return true;                                                        // ret
    if (b[0] == 0xF3 && b[1] == 0xC3) return true;                                        // rep ret
    return b[0] == 0xF3 && b[1] == 0x0F && b[2] == 0x1E && b[3] == 0xFA && b[4] == 0xC3;  // endbr64; ret
#else
    (void)b;
    return false;
#endif
}

}  // namespace

// The per-frame hooks that c's kind overrides with an empty body, read from its table of virtual
// functions: a crowd of objects that do nothing then costs nothing per frame. Where the layout
// of that table is not the one known here, every hook counts as doing something.
uint8_t Scene::EmptyHooks(const Component& c) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    using Hook = void (Component::*)();
    struct Pointer {
        std::ptrdiff_t ptr, adj;  // a virtual member: 1 + its byte offset in the table
    };
    static_assert(sizeof(Hook) == sizeof(Pointer));
    const std::pair<Hook, uint8_t> hooks[] = {{&Component::Update, Component::kUpdatePhase},
                                              {&Component::FixedUpdate, Component::kFixedPhase},
                                              {&Component::LateUpdate, Component::kLatePhase}};
    const auto* table = *reinterpret_cast<const char* const*>(&c);
    uint8_t empty = 0;
    for (const auto& [hook, bit] : hooks) {
        Pointer p;
        std::memcpy(&p, &hook, sizeof p);
        if (!(p.ptr & 1) || p.adj != 0) return 0;
        const void* code = *reinterpret_cast<const void* const*>(table + (p.ptr - 1));
        if (ReturnsAtOnce(code)) empty |= bit;
    }
    return empty;
#else
    (void)c;
    return 0;
#endif
}

namespace detail {
// Searches list 1 because whatever is in list 0 is in it too. Null means the kind has no listed
// component at the moment, just holes or nothing.
Component* TypeList::Sample() const {
    for (const auto& e : entries[1])
        if (e.component) return e.component;
    return nullptr;
}
}  // namespace detail

// Appends c to the list of its concrete kind; a slot of 0 or more means it is already there, so
// repeated calls do nothing. The TypeList is made with the first component of the kind and held by
// unique_ptr, so the raw pointers in typeList_ and typeListOrder_ survive a rehash of the map.
void Scene::List(Component& c, int which) {
    if (c.typeSlot_[which] >= 0 || c.destroying_) return;
    if (!c.typeList_) {
        std::type_index kind(typeid(c));
        auto& slot = typeLists_[kind];
        if (!slot) {
            slot = std::make_unique<detail::TypeList>(kind);
            typeListOrder_.push_back(slot.get());
        }
        c.typeList_ = slot.get();
    }
    auto& entries = c.typeList_->entries[which];
    c.typeSlot_[which] = static_cast<int>(entries.size());
    // The number rises across all kinds, not per kind, which is what lets FindAllInto merge
    // several lists back into joining order.
    entries.push_back({&c, ++listSeq_[which]});
}

void Scene::Unlist(Component& c, int which) {
    int slot = c.typeSlot_[which];
    if (slot < 0) return;
    c.typeSlot_[which] = -1;
    detail::TypeList& l = *c.typeList_;
    auto& entries = l.entries[which];
    entries[slot].component = nullptr;
    // Closing the holes once they are half the list keeps removal linear overall. When the whole
    // scene goes the lists go with it, and closing them would touch every survivor again.
    if (++l.holes[which] * 2 <= entries.size() || destroyingAll_) return;
    // With 4 entries the second removal gives 2 * 2 <= 4 and leaves its hole; the third gives 6 >
    // 4 and gets here, leaving one entry.
    size_t kept = 0;
    for (auto& e : entries) {
        if (!e.component) continue;
        // Unlist goes straight to the entry by this slot, so each survivor must learn its new
        // place.
        e.component->typeSlot_[which] = static_cast<int>(kept);
        entries[kept++] = e;
    }
    entries.resize(kept);
    l.holes[which] = 0;
}

// Returns the lists of the kinds that pass test, cached under the query's number. Only kinds added
// since the last call, and those still undecided, are tested. The reference points into queries_,
// so it holds only until a call with a higher number grows that vector.
const std::vector<detail::TypeList*>& Scene::Matching(int query, KindTest test) const {
    if (queries_.size() <= static_cast<size_t>(query)) queries_.resize(query + 1);
    QueryCache& q = queries_[query];
    // With seen at 3 and five kinds known, kinds 3 and 4 are queued and seen ends at 5.
    for (; q.seen < typeListOrder_.size(); ++q.seen) q.undecided.push_back(typeListOrder_[q.seen]);
    // A kind is decided on any one of its components; a kind with none now contributes nothing.
    std::erase_if(q.undecided, [&](detail::TypeList* l) {
        Component* sample = l->Sample();
        if (!sample) return false;
        // A list holds a single concrete type, so the answer can never change and the kind need
        // not be tested again.
        if (test(sample)) q.matches.push_back(l);
        return true;
    });
    return q.matches;
}

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

// The teardown runs hooks that reach back into the scene, so it has to happen while the members
// still exist.
Scene::~Scene() { DestroyAll(); }

SceneObject* Scene::CreateDetached(std::string name, std::unique_ptr<Transform> transform) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject());
    obj->SetName(std::move(name));
    obj->scene_ = this;
    if (!transform) transform = std::make_unique<Transform>();
    transform->owner_ = obj.get();
    transform->changes_ = transformChanges_;
    transform->SetName(obj->Name());
    obj->transform_ = transform.get();
    obj->components_.push_back(std::move(transform));
    SceneObject* raw = obj.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    return raw;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* o = CreateDetached(std::move(name));
    // The link must be in place before Attach, which reads parent_ to tell whether the object is a
    // root and whether its parent is active.
    if (parent) {
        o->transform_->parent_ = &parent->GetTransform();
        parent->GetTransform().children_.push_back(o->transform_);
    }
    Attach({o});
    return o;
}

void Scene::Attach(const std::vector<SceneObject*>& staged) {
    std::vector<SceneObject*> all;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        all.push_back(o);
        for (Transform* c : o->transform_->children_) collect(&c->GameObject());
    };
    for (SceneObject* o : staged) {
        if (!o->transform_->parent_) roots_.push_back(o);
        collect(o);
    }
    std::vector<Component*> toActivate;
    for (SceneObject* o : all) {
        o->attached_ = true;
        // A node linked while staged has not been through a layout walk under its new parent.
        if (o->transform_->IsRectNode()) o->transform_->MarkLayoutPending();
        SceneObject* p = o->ParentObject();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
        for (auto& c : o->components_) {
            List(*c, 1);
            if (o->activeInHierarchy_) {
                List(*c, 0);
                toActivate.push_back(c.get());
            }
        }
    }
    std::stable_sort(toActivate.begin(), toActivate.end(), OrderLess);
    Activate(std::move(toActivate));
}

// Sets the links and nothing else; Attach later derives roots and activity from them.
void Scene::StageParent(SceneObject& child, SceneObject& parent) {
    child.transform_->parent_ = parent.transform_;
    parent.transform_->children_.push_back(child.transform_);
}

// The whole set is collected before anything is freed, since the walk reads transforms that the
// objects own. Objects already attached are left alone.
void Scene::DiscardDetached(const std::vector<SceneObject*>& staged) {
    std::vector<SceneObject*> all;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        all.push_back(o);
        for (Transform* c : o->transform_->children_) collect(&c->GameObject());
    };
    for (SceneObject* o : staged) collect(o);
    for (SceneObject* o : all) {
        if (o->attached_) continue;
        o->destroying_ = true;
        RemoveObject(o);
    }
}

// Takes components one at a time through Awake, if it has not run yet, and then Enable, so one
// component's OnEnable comes before the next one's Awake. Weak handles are needed because any hook
// may destroy components further down the batch.
void Scene::Activate(std::vector<Component*> comps) {
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || c->destroying_) continue;
        SceneObject& o = *c->owner_;
        if (!o.activeInHierarchy_) continue;
        if (!c->awoken_) {
            // Set before the hook, so that an activation started from inside Awake cannot call it
            // a second time.
            c->awoken_ = true;
            c->order_ = c->ExecutionOrder();
            c->Awake();
        }
        // Awake may have destroyed the component or switched its object off, so everything is
        // checked afresh.
        c = r.Get();
        if (c && !c->destroying_ && c->owner_->activeInHierarchy_) Enable(*c);
    }
}

void Scene::Enable(Component& c) {
    if (!c.isBehaviour_ || c.enabledCalled_ || c.destroying_) return;
    if (!static_cast<Behaviour&>(c).enabled_) return;
    c.enabledCalled_ = true;
    ++activityCount_;
    c.listIndex_ = static_cast<int>(list_.size());
    if (!list_.empty() && list_.back().component && list_.back().order > c.order_) unsorted_ = true;
    uint8_t empty = 0;
    if (detail::TypeList* kind = c.typeList_) {
        if (kind->emptyHooks == 0xFF) kind->emptyHooks = EmptyHooks(c);
        empty = kind->emptyHooks;
    } else {
        empty = EmptyHooks(c);
    }
    const auto phases = static_cast<uint8_t>(~(c.unusedPhases_ | empty) & 7);
    list_.push_back({&c, c.order_, phases, c.started_});
    callable_.push_back(c.started_ ? phases : 0);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(Ref<Component>(&c));
    }
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    ++activityCount_;
    if (c.listIndex_ >= 0) {
        list_[c.listIndex_].component = nullptr;
        callable_[c.listIndex_] = 0;
        c.listIndex_ = -1;
        ++holes_;
    }
    c.OnDisable();
}

// On a detached object just the order is recorded, as Attach does the rest. On an attached but
// inactive one the component joins list 1 and waits for RefreshActivity to wake it.
void Scene::OnComponentAdded(SceneObject& owner, Component& c) {
    c.order_ = c.ExecutionOrder();
    if (owner.attached_) {
        List(c, 1);
        if (owner.activeInHierarchy_) List(c, 0);
    }
    if (owner.attached_ && owner.activeInHierarchy_) Activate({&c});
}

// The flag is stored even when the object is inactive or detached; Enable reads it once the object
// becomes active. It is set before Activate because Enable refuses a behaviour whose flag is off.
void Scene::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    SceneObject& o = *b.owner_;
    if (!o.attached_ || !o.activeInHierarchy_ || b.destroying_) return;
    if (enabled) {
        Activate({&b});
    } else {
        Disable(b);
    }
}

void Scene::RefreshActivity(SceneObject& o) {
    if (!o.attached_ || o.destroying_) return;
    SceneObject* p = o.ParentObject();
    bool now = o.activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == o.activeInHierarchy_) return;
    std::vector<SceneObject*> changed;
    std::function<void(SceneObject&)> walk = [&](SceneObject& x) {
        bool v = x.activeSelf_ && (!x.ParentObject() || x.ParentObject()->activeInHierarchy_);
        if (v == x.activeInHierarchy_) return;
        x.activeInHierarchy_ = v;
        changed.push_back(&x);
        for (Transform* c : x.transform_->children_) walk(c->GameObject());
    };
    walk(o);
    ++activityCount_;
    std::vector<Component*> comps;
    for (SceneObject* x : changed)
        for (auto& c : x->components_) {
            comps.push_back(c.get());
            if (now) {
                List(*c, 0);
            } else {
                Unlist(*c, 0);
            }
        }
    if (now) {
        std::stable_sort(comps.begin(), comps.end(), OrderLess);
        Activate(std::move(comps));
    } else {
        std::vector<Ref<Component>> refs(comps.begin(), comps.end());
        for (auto& r : refs)
            if (Component* c = r.Get()) Disable(*c);
    }
}

// Expects parent_ to hold the new parent already. Gaining a parent takes the object out of roots_,
// losing it appends the object at the end, and a move between two parents leaves roots_ alone.
void Scene::Reparented(SceneObject& o, Transform* oldParent) {
    if (!o.attached_) return;
    Transform* now = o.transform_->parent_;
    if (!oldParent && now) std::erase(roots_, &o);
    if (oldParent && !now) roots_.push_back(&o);
    RefreshActivity(o);
}

void Scene::Destroy(Object* target, float delay) {
    if (!target) return;
    // A scene made on its own keeps the time of whichever application runs.
    const Application* app = Application::TryOf(*this);
    pending_.push_back({Ref<Object>(target), (app ? app->Time() : 0.0) + std::max(0.0f, delay)});
}

void Scene::RunDestroys(double gameTime, bool all) {
    if (pending_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // The small tolerance absorbs rounding in the summed times: something due at 10.5 still goes
    // at 10.4999999995.
    for (auto& p : pending_) ((all || p.due <= gameTime + 1e-9) ? due : later).push_back(p);
    // Stored back before any hook runs, so a Destroy called from a hook is kept for the next call,
    // even when all is set.
    pending_ = std::move(later);
    // A target queued twice, or already gone with its parent, yields null here and is skipped.
    for (auto& p : due)
        if (Object* t = p.target.Get()) DestroyImmediate(t);
}

void Scene::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        DestroyObjectNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        // An object cannot exist without its transform, so destroying the transform destroys the
        // object.
        if (dynamic_cast<Transform*>(c)) {
            DestroyObjectNow(c->GameObject());
        } else {
            DestroyComponentNow(*c);
        }
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    SceneObject& o = *c.owner_;
    if (o.destroying_) return;  // goes with its object, which is on its way out
    Disable(c);
    c.destroying_ = true;
    UnlistAll(c);
    if (c.awoken_) c.OnDestroy();
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
    ++activityCount_;
}

void Scene::DestroyObjectNow(SceneObject& root) {
    if (root.destroying_) return;
    // Depth first, parents before children, without recursion (hierarchies may be deep). The
    // lists are taken from the scene and handed back, so a destroy started by a hook meanwhile
    // finds none and makes its own.
    DestroyScratch scratch = std::exchange(destroyScratch_, {});
    std::vector<SceneObject*>& subtree = scratch.subtree;
    std::vector<SceneObject*>& stack = scratch.stack;
    std::vector<Component*>& comps = scratch.components;
    subtree.clear();
    stack.assign(1, &root);
    comps.clear();
    size_t componentCount = 0;
    while (!stack.empty()) {
        SceneObject& x = *stack.back();
        stack.pop_back();
        if (x.destroying_) continue;
        x.destroying_ = true;
        // The handle slots live apart from their objects; fetching them now hides the wait for
        // memory behind the hooks, before the objects are marked and freed.
        __builtin_prefetch(x.Slot(), 1);
        for (auto& c : x.components_) {
            __builtin_prefetch(c->Slot(), 1);
            UnlistAll(*c);
        }
        componentCount += x.components_.size();
        subtree.push_back(&x);
        const auto& children = x.transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GameObject());
    }
    // Plain pointers hold: a component of an object being destroyed is never freed before its
    // object (DestroyComponentNow leaves it to this loop).
    comps.reserve(componentCount);
    for (SceneObject* x : subtree)
        for (auto& c : x->components_) comps.push_back(c.get());
    for (Component* c : comps) Disable(*c);
    for (Component* c : comps) {
        if (c->destroying_) continue;
        c->destroying_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    for (SceneObject* x : subtree) x->activeInHierarchy_ = false;
    ++activityCount_;
    NoteOrderChange();
    if (Transform* parent = root.transform_->parent_) {
        std::erase(parent->children_, root.transform_);
        parent->Touch();
    } else {
        std::erase(roots_, &root);
    }
    root.transform_->parent_ = nullptr;
    for (SceneObject* x : subtree) {
        x->MarkDestroyed();
        RemoveObject(x);
    }
    destroyScratch_ = std::move(scratch);
}

// Order in the flat list means nothing (hierarchy order lives in the transforms), so removal
// swaps the last object into the gap.
void Scene::RemoveObject(SceneObject* o) {
    // Removing index 1 of five moves the object at 4 into place 1 and updates its sceneIndex_,
    // without shifting the others.
    size_t i = o->sceneIndex_;
    if (i >= objects_.size() || objects_[i].get() != o) return;
    // A whole-scene teardown leaves holes: moving the last object into the gap touches an object
    // far away in memory for every one destroyed.
    if (destroyingAll_) {
        objects_[i].reset();
        return;
    }
    // Freed last, once objects_ and the indices agree again, because the destructors of its
    // components run then.
    std::unique_ptr<SceneObject> doomed = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    doomed.reset();
}

void Scene::DestroyAll() {
    if (destroyingAll_) return;
    destroyingAll_ = true;
    pending_.clear();
    // The roots go front to back; taking them all at once keeps the teardown linear. A hook may
    // destroy a root that is still waiting, or make new ones, hence the check and the loop.
    // While tearing down, objects leave holes in objects_ and never move, so a place there says
    // whether a waiting root is still alive.
    std::vector<size_t> batch;
    while (!roots_.empty()) {
        batch.clear();
        for (SceneObject* r : roots_) batch.push_back(r->sceneIndex_);
        roots_.clear();
        for (size_t i : batch)
            if (SceneObject* o = objects_[i].get()) DestroyObjectNow(*o);
    }
    objects_.clear();
    typeLists_.clear();
    typeListOrder_.clear();
    queries_.clear();
    list_.clear();
    callable_.clear();
    holes_ = 0;
    startQueue_.clear();
    destroyingAll_ = false;
}

void Scene::Compact() {
    if (iterating_ > 0) return;
    // Entries before the first one that moves keep their places, and their components are not
    // touched: with many idle objects that is most of the list.
    size_t firstMoved = list_.size();
    if (holes_ > 0) {
        auto firstHole =
            std::find_if(list_.begin(), list_.end(), [](const Listed& e) { return !e.component; });
        firstMoved = static_cast<size_t>(firstHole - list_.begin());
        list_.erase(std::remove_if(firstHole, list_.end(), [](const Listed& e) { return !e.component; }),
                    list_.end());
        holes_ = 0;
    }
    if (unsorted_) {
        auto sortedEnd = std::is_sorted_until(
            list_.begin(), list_.end(), [](const Listed& a, const Listed& b) { return a.order < b.order; });
        if (sortedEnd != list_.end()) {
            // Only what lies after the first entry of a higher order than the unsorted rest moves.
            int lowest = sortedEnd->order;
            for (auto it = sortedEnd; it != list_.end(); ++it) lowest = std::min(lowest, it->order);
            auto from = std::upper_bound(list_.begin(), sortedEnd, lowest,
                                         [](int order, const Listed& e) { return order < e.order; });
            std::stable_sort(from, list_.end(),
                             [](const Listed& a, const Listed& b) { return a.order < b.order; });
            firstMoved = std::min(firstMoved, static_cast<size_t>(from - list_.begin()));
        }
        unsorted_ = false;
    }
    callable_.resize(list_.size());
    for (size_t i = firstMoved; i < list_.size(); ++i) {
        list_[i].component->listIndex_ = static_cast<int>(i);
        callable_[i] = list_[i].started ? list_[i].phases : 0;
    }
}

template <class F>
void Scene::ForEachListed(uint8_t phase, F&& f) {
    if (holes_ > 0 || unsorted_) Compact();
    ++iterating_;
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    const uint64_t wanted = kEveryByte * phase;
    constexpr size_t kAhead = 32;
    // The length and the flags are read again after every call: a hook may enable behaviours.
    for (size_t i = 0; i < list_.size(); ++i) {
        const uint8_t* flags = callable_.data();
        const size_t n = callable_.size();
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, flags + i, sizeof word);
            if (word & wanted) break;
            i += 8;
        }
        if (i >= n) break;
        if (!(flags[i] & phase)) continue;
        // The next ones are fetched while this one runs: idle objects lie far apart in memory.
        if (i + kAhead < n) __builtin_prefetch(list_[i + kAhead].component);
        Component* c = list_[i].component;
        Component::lastUnused_ = nullptr;
        f(*c);
        // Holes are not closed while iterating, so a component that is still at its place is
        // alive; an empty base hook marked its kind as not needing this phase.
        if (Component::lastUnused_ == c && list_[i].component == c) {
            list_[i].phases &= ~phase;
            callable_[i] &= ~phase;
        }
    }
    --iterating_;
}

namespace {
thread_local int g_starting = 0;
}  // namespace

int StartingComponentId() { return g_starting; }

void Scene::RunStart() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> refs;
        refs.swap(startQueue_);
        std::erase_if(refs, [](const Ref<Component>& r) { return !r; });
        std::stable_sort(refs.begin(), refs.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            return OrderLess(a.Get(), b.Get());
        });
        for (auto& r : refs) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || c->destroying_) continue;
            c->started_ = true;
            if (c->listIndex_ >= 0) {
                list_[c->listIndex_].started = true;
                callable_[c->listIndex_] = list_[c->listIndex_].phases;
            }
            struct Starting {
                int previous = g_starting;
                explicit Starting(int id) { g_starting = id; }
                ~Starting() { g_starting = previous; }
            } starting(c->InstanceId());
            c->Start();
        }
    }
}

void Scene::RunFixedUpdate() {
    ForEachListed(Component::kFixedPhase, [](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
    ForEachListed(Component::kUpdatePhase, [](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
    ForEachListed(Component::kLatePhase, [](Component& c) { c.LateUpdate(); });
}

// Gathers handles to the components of active and inactive objects before the first call, so call
// may add or destroy freely. Added ones are not reached and destroyed ones are skipped.
void Scene::Broadcast(const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> refs;
    for (SceneObject* o : AllObjects(true))
        for (auto& c : o->components_) refs.push_back(c.get());
    for (auto& r : refs)
        if (Component* c = r.Get()) call(*c);
}

// Visits parents before children; true from visit ends the entire walk. An inactive object cuts
// off its subtree, whose objects are inactive as well. The child lists are walked in place, so
// visit must not change the hierarchy.
bool Scene::WalkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& visit,
                     bool includeInactive) const {
    if (o.destroying_ || (!includeInactive && !o.activeInHierarchy_)) return false;
    if (visit(o)) return true;
    for (Transform* c : o.transform_->children_)
        if (WalkFrom(c->GameObject(), visit, includeInactive)) return true;
    return false;
}

bool Scene::Walk(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
    for (SceneObject* r : roots_)
        if (WalkFrom(*r, visit, includeInactive)) return true;
    return false;
}

std::vector<SceneObject*> Scene::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    Walk(
        [&](SceneObject& o) {
            out.push_back(&o);
            return false;
        },
        includeInactive);
    return out;
}

// Returns the first match in hierarchy order and stops there, or null when no object has that
// name.
SceneObject* Scene::FindObject(const std::string& name, bool includeInactive) const {
    SceneObject* found = nullptr;
    Walk(
        [&](SceneObject& o) {
            if (o.Name() == name) found = &o;
            return found != nullptr;
        },
        includeInactive);
    return found;
}

}  // namespace Engine
