/*
 * Detaches an object from its parent and optionally gives it physics; a separate operation hands
 * its body over to gravity. `unparented` guards the release and is set only once it has gone
 * through, so a call with no object leaves a later one free to work.
 */
#include "src/level_scripting/ObjectUnparentFreeFall.h"

#include "engine/data/Register.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/utilities/DMath.h"

void ObjectUnparentFreeFall::UnparentHappen() {
    Engine::SceneObject* o = objToUnParent.Get();
    if (unparented || !o) return;
    o->GetTransform().SetParent(nullptr, true);
    // The flag chooses between adding a box and enabling a collider the object already carries, so
    // a prepared shape can stay disabled until the release.
    if (AddCollider) {
        o->AddComponent<Engine::BoxCollider>();
    } else if (auto* c = o->GetComponent<Engine::Collider>()) {
        c->SetEnabled(true);
    }
    if (AddRigidbody) {
        auto* rb = o->GetComponent<Engine::Rigidbody>();
        // An existing body is reused, which keeps settings made on it beforehand.
        if (!rb) rb = o->AddComponent<Engine::Rigidbody>();
        rb->SetVelocity(velocityInitial);
        // The shared factor keeps the authored spin axis and varies only speed and direction: (0,
        // 4, 0) with a draw of -0.5 gives (0, -2, 0).
        if (ApplyAngVel)
            rb->SetAngularVelocity(angularVelocityInitial * Zub::Utilities::DMath::Random(-1.0f, 1.0f));
    }
    unparented = true;
}

// Does not look at `unparented`: it acts on whatever body the object has now, before or after the
// release, and does nothing without one.
void ObjectUnparentFreeFall::MakeRbNonKinematic() {
    Engine::SceneObject* o = objToUnParent.Get();
    auto* rb = o ? o->GetComponent<Engine::Rigidbody>() : nullptr;
    if (!rb) return;
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
}

ENGINE_REGISTER_COMPONENT(ObjectUnparentFreeFall, Engine::Behaviour)
    .Field("objToUnParent", &ObjectUnparentFreeFall::objToUnParent)
    .Field("AddRigidbody", &ObjectUnparentFreeFall::AddRigidbody)
    .Field("AddCollider", &ObjectUnparentFreeFall::AddCollider)
    .Field("ApplyAngVel", &ObjectUnparentFreeFall::ApplyAngVel)
    .Field("velocityInitial", &ObjectUnparentFreeFall::velocityInitial)
    .Field("angularVelocityInitial", &ObjectUnparentFreeFall::angularVelocityInitial)
    .Field("unparented", &ObjectUnparentFreeFall::unparented)
    .Operation("UnparentHappen", &ObjectUnparentFreeFall::UnparentHappen)
    .Operation("MakeRbNonKinematic", &ObjectUnparentFreeFall::MakeRbNonKinematic);
