#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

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

    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        T* found = nullptr;
        Walk([&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found != nullptr;
        }, includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk([&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return false;
        }, includeInactive);
        return out;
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

private:
    bool Walk(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const;
    bool WalkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) const;
    void Activate(std::vector<Component*> comps);
    void Enable(Component& c);
    void Disable(Component& c);
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void Compact();
    void RemoveObject(SceneObject* o);
    template <class F>
    void ForEachListed(F&& f);

    std::string name_;
    std::string path_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> list_;  // enabled behaviours on active objects, by execution order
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
};

}  // namespace Engine
