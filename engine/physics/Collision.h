#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point where two colliders touch, as seen from the collider that receives the callback.
struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards this one.
    Vector3 normal;
    // Negative while the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback learns about the other side. The pointers are valid during the
// callback only.
struct Collision {
    Collider* collider = nullptr;
    // The body the other collider belongs to; null for a static collider.
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other side relative to this one at the first contact point, taken before
    // the step that brought them together (so a ball falling onto the floor sees an upward value).
    Vector3 relativeVelocity;
    // Total impulse the solver applied to this side in the step; empty on exit.
    Vector3 impulse;
    // Empty on exit.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(i); }
};

}  // namespace Engine
