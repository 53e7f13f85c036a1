#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector.h"

// Lets go of an object once: it leaves its parent where it stands and, when asked, gets a
// collider and a body with a starting velocity and spin.
class ObjectUnparentFreeFall : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToUnParent;
    bool AddRigidbody = false;
    bool AddCollider = false;
    bool ApplyAngVel = false;
    Engine::Vector3 velocityInitial;
    // Radians per second, scaled by one random factor in -1..1 for all three axes.
    Engine::Vector3 angularVelocityInitial;
    bool unparented = false;

    void UnparentHappen();
    void MakeRbNonKinematic();
};
