#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

class Application;

namespace detail {
template <class Key>
[[gnu::always_inline]] inline int SingletonIndex() {
    return DenseIndex<IndexFamily::Singleton, Key>();
}
template <class T>
bool IsKind(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
template <class T>
T* AsKind(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return As<T>(c);
    }
}
}  // namespace detail

// Owns the objects of one loaded scene and runs their life-cycle hooks.
class Scene {
public:
    Scene(std::string name, int buildIndex = -1, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    int BuildIndex() const { return buildIndex_; }
    // The application that runs this scene; null for a scene made on its own (tools, tests).
    Application* App() const { return app_; }

    // A new active object with a transform, attached at once (under parent when given).
    SceneObject* CreateObject(std::string name = "New Object", SceneObject* parent = nullptr);
    // An object that is not yet part of the scene: no hooks run until Attach. Loaders build
    // whole hierarchies this way so that a failed load leaves the scene as it was.
    SceneObject* CreateDetached(std::string name, std::unique_ptr<Transform> transform = nullptr);
    // Puts staged objects into the scene and runs Awake/OnEnable in execution order.
    void Attach(const std::vector<SceneObject*>& staged);
    // Links two staged objects as child and parent, appending the child.
    void StageParent(SceneObject& child, SceneObject& parent);
    // Drops staged objects without running any hook.
    void DiscardDetached(const std::vector<SceneObject*>& staged);

    void Destroy(Object* target, float delay = 0);
    void DestroyImmediate(Object* target);
    void DestroyAll();

    const std::vector<SceneObject*>& RootObjects() const { return roots_; }
    // Every attached object in hierarchy order.
    std::vector<SceneObject*> AllObjects(bool includeInactive = true) const;
    size_t ObjectCount() const { return objects_.size(); }
    SceneObject* FindObject(const std::string& name, bool includeInactive = false) const;

    // Scene-wide lookups of any component kind, base class or interface: on active objects, or
    // on every object of the live scene with includeInactive. Results come in the order the
    // components joined (hierarchy order for a loaded scene; an object activated later comes
    // after the ones already active). They cost what they return, not the size of the scene.
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        const int w = includeInactive ? 1 : 0;
        const detail::TypeList::Entry* best = nullptr;
        for (detail::TypeList* l : Matching(detail::QueryIndex<T>(), &detail::IsKind<T>)) {
            for (const auto& e : l->entries[w])
                if (e.component) {
                    if (!best || e.seq < best->seq) best = &e;
                    break;
                }
        }
        return best ? detail::AsKind<T>(best->component) : nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        FindAllInto(out, includeInactive);
        return out;
    }
    // FindAll into a caller's vector, for services that look every frame without allocating.
    template <class T>
    void FindAllInto(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        const int w = includeInactive ? 1 : 0;
        const auto& lists = Matching(detail::QueryIndex<T>(), &detail::IsKind<T>);
        if (lists.size() == 1) {
            for (const auto& e : lists[0]->entries[w])
                if (e.component) out.push_back(detail::AsKind<T>(e.component));
            return;
        }
        std::vector<detail::TypeList::Entry>& merged = mergeScratch_;
        merged.clear();
        for (detail::TypeList* l : lists)
            for (const auto& e : l->entries[w])
                if (e.component) merged.push_back(e);
        std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
        for (const auto& e : merged) out.push_back(detail::AsKind<T>(e.component));
    }
    // How many components of a kind a lookup would return, without building the list.
    template <class T>
    size_t CountOf(bool includeInactive = false) const {
        const int w = includeInactive ? 1 : 0;
        size_t n = 0;
        for (detail::TypeList* l : Matching(detail::QueryIndex<T>(), &detail::IsKind<T>))
            n += l->entries[w].size() - l->holes[w];
        return n;
    }

    // One per scene as found: the scene's first active T, kept as a weak handle until it is
    // destroyed, then looked up again on the next call; a lookup that finds none keeps none. A new
    // scene keeps nothing, so nothing carries over from the previous one.
    template <class T>
    T* Singleton() {
        return Singleton<T>([this]() -> T* { return FindFirst<T>(); });
    }
    // The same with the caller's lookup, for kinds found another way or made when missing. Key
    // keeps apart singletons of one kind held under different rules.
    template <class T, class Key = T, class Find>
    [[gnu::always_inline]] T* Singleton(Find&& find) {
        if (T* held = Instance<T, Key>()) [[likely]]
            return held;
        return FindAndHold<T, Key>(find);
    }
    // One per scene as assigned: what the scene holds under Key, without a lookup; none if
    // nothing was set or it is gone.
    template <class T, class Key = T>
    [[gnu::always_inline]] T* Instance() const {
        const size_t i = static_cast<size_t>(detail::SingletonIndex<Key>());
        if (i >= singletons_.size() || !singletons_[i].object) return nullptr;
        return static_cast<T*>(singletons_[i].pointer);
    }
    // Makes p the one held under Key (none drops it), whatever a lookup would find.
    template <class T, class Key = T>
    void SetInstance(T* p) {
        static_assert(std::is_base_of_v<Object, T>, "a scene holds objects only");
        const size_t i = static_cast<size_t>(detail::SingletonIndex<Key>());
        if (i >= singletons_.size()) singletons_.resize(i + 1);
        singletons_[i].object = p;
        singletons_[i].pointer = p;
    }

    // Frame phases, called by the application.
    void RunStart();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroys(double gameTime, bool all = false);
    void Broadcast(const std::function<void(Component&)>& call);

    // Used by SceneObject and Behaviour.
    void OnComponentAdded(SceneObject& owner, Component& c);
    void RefreshActivity(SceneObject& o);
    void SetBehaviourEnabled(Behaviour& b, bool enabled);
    void Reparented(SceneObject& o, Transform* oldParent);
    size_t BehaviourCount() const { return list_.size() - holes_; }
    // Bumped whenever a component of this scene starts or stops taking part (enabled on an
    // active object or not), and when objects or components go: lists kept by services stay
    // valid while it holds.
    uint64_t ActivityCount() const { return activityCount_; }
    // Bumped whenever the order of this scene's transforms changes (parents, siblings):
    // interface lists kept in hierarchy order stay valid while it holds still.
    uint64_t OrderCount() const { return orderCount_; }
    void NoteOrderChange() { ++orderCount_; }

private:
    friend class Application;
    // The slow path of Singleton, kept out of line so that the held case stays a few loads.
    template <class T, class Key, class Find>
    [[gnu::noinline]] T* FindAndHold(Find& find) {
        T* found = find();
        SetInstance<T, Key>(found);
        return found;
    }
    bool Walk(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const;
    bool WalkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) const;
    void Activate(std::vector<Component*> comps);
    void Enable(Component& c);
    void Disable(Component& c);
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    // Per-kind lists: 0 = on active objects, 1 = in the live scene.
    void List(Component& c, int which);
    void Unlist(Component& c, int which);
    void UnlistAll(Component& c) {
        Unlist(c, 0);
        Unlist(c, 1);
    }
    static uint8_t EmptyHooks(const Component& c);
    using KindTest = bool (*)(const Component*);
    const std::vector<detail::TypeList*>& Matching(int query, KindTest test) const;
    void Compact();
    void RemoveObject(SceneObject* o);
    template <class F>
    void ForEachListed(uint8_t phase, F&& f);

    std::string name_;
    std::string path_;
    int buildIndex_;
    Application* app_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    // Enabled behaviours on active objects, by execution order, with the phases they still take.
    struct Listed {
        Component* component;
        int order;  // the component's, kept here so that sorting never reads the components
        uint8_t phases;
        bool started;
    };
    std::vector<Listed> list_;
    // Per entry, the phases it is called in now (taken, started, not a hole): a frame skips the
    // entries a phase has no business with eight at a time, without touching them.
    std::vector<uint8_t> callable_;
    size_t holes_ = 0;
    bool unsorted_ = false;
    int iterating_ = 0;
    std::vector<Ref<Component>> startQueue_;
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<PendingDestroy> pending_;
    bool destroyingAll_ = false;
    // Kept between destroys so that unloading a scene does not allocate per root.
    struct DestroyScratch {
        std::vector<SceneObject*> subtree, stack;
        std::vector<Component*> components;
    } destroyScratch_;

    std::unordered_map<std::type_index, std::unique_ptr<detail::TypeList>> typeLists_;
    std::vector<detail::TypeList*> typeListOrder_;
    uint64_t listSeq_[2] = {0, 0};
    struct QueryCache {
        std::vector<detail::TypeList*> matches;
        std::vector<detail::TypeList*> undecided;  // empty when last looked at
        size_t seen = 0;
    };
    mutable std::vector<QueryCache> queries_;
    mutable std::vector<detail::TypeList::Entry> mergeScratch_;
    // The held singletons by key: the handle tells whether it lives, the pointer is the T it was
    // held as (which need not share the object's address).
    struct HeldSlot {
        Ref<Object> object;
        void* pointer = nullptr;
    };
    std::vector<HeldSlot> singletons_;
    // The count the transforms of this scene bump: the application's once it runs the scene.
    uint64_t ownTransformChanges_ = 0;
    uint64_t* transformChanges_ = &ownTransformChanges_;
    uint64_t activityCount_ = 0;
    uint64_t orderCount_ = 0;
};

}  // namespace Engine
