/*
 * Turns raw physics contacts into one-time reactions. Both callbacks ask InteractionType() whether
 * their kind of contact counts, then hand the other object to CheckInteraction, where the subclass
 * tests and sets isObjectInside, so a contact of the wrong kind never uses up the one reaction.
 */
#include "src/gameplay/OnceObjectInteractor.h"

#include "engine/data/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/CoreSettings.h"

namespace Zub {

void OnceObjectInteractorBase::Validate() {
    if (!Core::CoreSettings::Current().objectInteractorValidation) return;
    auto* rb = Get<Engine::Rigidbody>();
    if (!rb || !rb->IsKinematic()) return;
    rb->SetIsKinematic(false);
    // Freezing the position alone still leaves the body free to rotate.
    rb->SetConstraints(Engine::RigidbodyConstraints::FreezePosition);
}

void OnceObjectInteractorBase::OnCollisionEnter(const Engine::Collision& collision) {
    const Zub::InteractionType type = InteractionType();
    if (type != Zub::InteractionType::Both && type != Zub::InteractionType::Collision) return;
    // A compound body can have its colliders on child objects, so the body's own object is
    // preferred; a collider without a body stands for itself.
    Engine::SceneObject* other =
        collision.rigidbody ? &collision.rigidbody->GameObject() : collision.gameObject;
    if (other) CheckInteraction(*other);
}

void OnceObjectInteractorBase::OnTriggerEnter(Engine::Collider& other) {
    const Zub::InteractionType type = InteractionType();
    if (type != Zub::InteractionType::Both && type != Zub::InteractionType::Trigger) return;
    CheckInteraction(other.GameObject());
}

}  // namespace Zub

ENGINE_REGISTER_ENUM(Zub::InteractionType, {"Trigger", Zub::InteractionType::Trigger},
                     {"Collision", Zub::InteractionType::Collision}, {"Both", Zub::InteractionType::Both});
ENGINE_REGISTER_TYPE(Zub::OnceObjectInteractorBase, Zub::Core::SmartScript)
    .Field("isObjectInside", &Zub::OnceObjectInteractorBase::isObjectInside)
    .Operation("Validate", &Zub::OnceObjectInteractorBase::Validate);
