#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Application.h"

namespace Engine {

namespace {
double Now() { return Application::HasCurrent() ? Application::Current().Time() : 0.0; }
bool OrderLess(const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); }
}  // namespace

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

SceneObject* Scene::CreateDetached(std::string name, std::unique_ptr<Transform> transform) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject());
    obj->SetName(std::move(name));
    obj->scene_ = this;
    if (!transform) transform = std::make_unique<Transform>();
    transform->owner_ = obj.get();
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
        SceneObject* p = o->ParentObject();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
        if (o->activeInHierarchy_)
            for (auto& c : o->components_) toActivate.push_back(c.get());
    }
    std::stable_sort(toActivate.begin(), toActivate.end(), OrderLess);
    Activate(std::move(toActivate));
}

void Scene::StageParent(SceneObject& child, SceneObject& parent) {
    child.transform_->parent_ = parent.transform_;
    parent.transform_->children_.push_back(child.transform_);
}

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

void Scene::Activate(std::vector<Component*> comps) {
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || c->destroying_) continue;
        SceneObject& o = *c->owner_;
        if (!o.activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->order_ = c->ExecutionOrder();
            c->Awake();
        }
        c = r.Get();
        if (c && !c->destroying_ && c->owner_->activeInHierarchy_) Enable(*c);
    }
}

void Scene::Enable(Component& c) {
    if (!c.isBehaviour_ || c.enabledCalled_ || c.destroying_) return;
    if (!static_cast<Behaviour&>(c).enabled_) return;
    c.enabledCalled_ = true;
    c.listIndex_ = static_cast<int>(list_.size());
    if (!list_.empty() && list_.back() && list_.back()->order_ > c.order_) unsorted_ = true;
    list_.push_back(&c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(Ref<Component>(&c));
    }
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    if (c.listIndex_ >= 0) {
        list_[c.listIndex_] = nullptr;
        c.listIndex_ = -1;
        ++holes_;
    }
    c.OnDisable();
}

void Scene::OnComponentAdded(SceneObject& owner, Component& c) {
    c.order_ = c.ExecutionOrder();
    if (owner.attached_ && owner.activeInHierarchy_) Activate({&c});
}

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
    std::vector<Component*> comps;
    for (SceneObject* x : changed)
        for (auto& c : x->components_) comps.push_back(c.get());
    if (now) {
        std::stable_sort(comps.begin(), comps.end(), OrderLess);
        Activate(std::move(comps));
    } else {
        std::vector<Ref<Component>> refs(comps.begin(), comps.end());
        for (auto& r : refs)
            if (Component* c = r.Get()) Disable(*c);
    }
}

void Scene::Reparented(SceneObject& o, Transform* oldParent) {
    if (!o.attached_) return;
    Transform* now = o.transform_->parent_;
    if (!oldParent && now) std::erase(roots_, &o);
    if (oldParent && !now) roots_.push_back(&o);
    RefreshActivity(o);
}

void Scene::Destroy(Object* target, float delay) {
    if (!target) return;
    pending_.push_back({Ref<Object>(target), Now() + std::max(0.0f, delay)});
}

void Scene::RunDestroys(double gameTime, bool all) {
    if (pending_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pending_) ((all || p.due <= gameTime + 1e-9) ? due : later).push_back(p);
    pending_ = std::move(later);
    for (auto& p : due)
        if (Object* t = p.target.Get()) DestroyImmediate(t);
}

void Scene::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        DestroyObjectNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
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
    Disable(c);
    c.destroying_ = true;
    if (c.awoken_) c.OnDestroy();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void Scene::DestroyObjectNow(SceneObject& root) {
    if (root.destroying_) return;
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        if (x.destroying_) return;
        x.destroying_ = true;
        subtree.push_back(&x);
        for (Transform* c : x.transform_->children_) collect(c->GameObject());
    };
    collect(root);
    std::vector<Ref<Component>> comps;
    for (SceneObject* x : subtree)
        for (auto& c : x->components_) comps.push_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.Get()) Disable(*c);
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    for (SceneObject* x : subtree) x->activeInHierarchy_ = false;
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
}

// Order in the flat list means nothing (hierarchy order lives in the transforms), so removal
// swaps the last object into the gap.
void Scene::RemoveObject(SceneObject* o) {
    size_t i = o->sceneIndex_;
    if (i >= objects_.size() || objects_[i].get() != o) return;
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
    while (!roots_.empty()) DestroyObjectNow(*roots_.front());
    objects_.clear();
    list_.clear();
    holes_ = 0;
    startQueue_.clear();
    destroyingAll_ = false;
}

void Scene::Compact() {
    if (iterating_ > 0) return;
    if (holes_ > 0) {
        std::erase(list_, nullptr);
        holes_ = 0;
    }
    if (unsorted_) {
        std::stable_sort(list_.begin(), list_.end(),
                         [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        unsorted_ = false;
    }
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->listIndex_ = static_cast<int>(i);
}

template <class F>
void Scene::ForEachListed(F&& f) {
    if (holes_ > 0 || unsorted_) Compact();
    ++iterating_;
    for (size_t i = 0; i < list_.size(); ++i) {
        Component* c = list_[i];
        if (c && c->started_) f(*c);
    }
    --iterating_;
}

void Scene::RunStart() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> refs;
        refs.swap(startQueue_);
        std::erase_if(refs, [](const Ref<Component>& r) { return !r; });
        std::stable_sort(refs.begin(), refs.end(),
                         [](const Ref<Component>& a, const Ref<Component>& b) { return OrderLess(a.Get(), b.Get()); });
        for (auto& r : refs) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunFixedUpdate() {
    ForEachListed([](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
    ForEachListed([](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
    ForEachListed([](Component& c) { c.LateUpdate(); });
}

void Scene::Broadcast(const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> refs;
    for (SceneObject* o : AllObjects(true))
        for (auto& c : o->components_) refs.push_back(c.get());
    for (auto& r : refs)
        if (Component* c = r.Get()) call(*c);
}

bool Scene::WalkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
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
    Walk([&](SceneObject& o) {
        out.push_back(&o);
        return false;
    }, includeInactive);
    return out;
}

SceneObject* Scene::FindObject(const std::string& name, bool includeInactive) const {
    SceneObject* found = nullptr;
    Walk([&](SceneObject& o) {
        if (o.Name() == name) found = &o;
        return found != nullptr;
    }, includeInactive);
    return found;
}

}  // namespace Engine
