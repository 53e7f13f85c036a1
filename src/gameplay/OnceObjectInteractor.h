#pragma once
#include "engine/core/SceneObject.h"
#include "src/core/SmartScript.h"

namespace Zub {

enum class InteractionType { Trigger = 0, Collision = 1, Both = 2 };

// Reacts once, to the first object that touches it (by trigger, by collision, or both).
class OnceObjectInteractorBase : public Core::SmartScript {
public:
    // Set by the first interaction; later contacts are ignored for good.
    bool isObjectInside = false;

    virtual Zub::InteractionType InteractionType() const { return Zub::InteractionType::Both; }
    // Authoring check, with the core settings' objectInteractorValidation on: a kinematic body
    // reports no contacts with static shapes, so it becomes a simulated one held in place.
    void Validate();
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    virtual void CheckInteraction(Engine::SceneObject& other) = 0;
};

// Reacts to the first object that carries a T.
template <class T>
class OnceObjectInteractor : public OnceObjectInteractorBase {
protected:
    virtual bool CanInteract(Engine::SceneObject&) { return true; }
    virtual void OnInteract(T& target) = 0;

    void CheckInteraction(Engine::SceneObject& other) override {
        T* target = other.GetComponent<T>();
        if (!target || isObjectInside || !CanInteract(other)) return;
        isObjectInside = true;
        OnInteract(*target);
    }
};

// Reacts to the first object the subclass accepts, whatever it carries.
class OnceMultiObjectInteractor : public OnceObjectInteractorBase {
protected:
    virtual bool CanInteract(Engine::SceneObject& other) = 0;
    virtual void OnInteract(Engine::SceneObject& other) = 0;

    void CheckInteraction(Engine::SceneObject& other) override {
        if (isObjectInside || !CanInteract(other)) return;
        isObjectInside = true;
        OnInteract(other);
    }
};

}  // namespace Zub
