#pragma once
#include "engine/core/Object.h"

namespace Engine {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
namespace detail {
struct TypeList;
struct KindAccess;
}  // namespace detail

// Base of every component. Life-cycle hooks are called by the scene:
// Awake once (at creation of an active object or its first activation), OnEnable when the
// component becomes enabled and its object active in hierarchy, Start once before the first
// Update, OnDisable when that ends, OnDestroy when destroyed (after OnDisable).
class Component : public Object {
public:
    SceneObject& GameObject() const { return *owner_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty per-frame hooks tell the scene that this kind does not use them, so that it stops
    // calling them; an override never calls them.
    virtual void Update() { NoteUnused(kUpdatePhase); }
    virtual void FixedUpdate() { NoteUnused(kFixedPhase); }
    virtual void LateUpdate() { NoteUnused(kLatePhase); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationQuit() {}
    // Lower runs earlier, within every phase of the frame.
    virtual int ExecutionOrder() const { return 0; }

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class Scene;
    friend class SceneObject;
    friend class Behaviour;
    friend struct detail::KindAccess;
    static constexpr uint8_t kUpdatePhase = 1, kFixedPhase = 2, kLatePhase = 4;
    void NoteUnused(uint8_t phase) {
        unusedPhases_ |= phase;
        lastUnused_ = this;
    }
    // The last component whose empty base hook ran: the scene reads it after each call instead
    // of the component, so that a frame over many objects touches each one only where it calls.
    static inline const Component* lastUnused_ = nullptr;
    SceneObject* owner_ = nullptr;
    uint8_t unusedPhases_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool isBehaviour_ = false;
    bool startQueued_ = false;
    int listIndex_ = -1;  // place in the scene's per-frame list
    int order_ = 0;
    // The scene's list of this component's kind, and the places in it: [0] while the object is
    // active in hierarchy, [1] while the component is part of the live scene.
    detail::TypeList* typeList_ = nullptr;
    int typeSlot_[2] = {-1, -1};
};

// A component with an enabled flag; only enabled behaviours on active objects get per-frame calls.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

private:
    friend class Scene;
    friend class SceneObject;
    bool enabled_ = true;
};

}  // namespace Engine
