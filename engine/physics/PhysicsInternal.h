#pragma once
// Definitions shared by the physics world's sources.
#include "engine/physics/BulletTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace detail {
// What the user pointer of a Bullet collision object points at.
constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;

inline Rigidbody* BodyOf(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
inline Collider* StandaloneOf(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
}  // namespace detail

class PhysicsWorld::DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Between the solver and the integration, where a speed limit has to act.
    void integrateTransforms(btScalar timeStep) override;
};

struct PhysicsWorld::FilterCallback : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One manifold point between two colliders, `a` being the one with the lower instance id.
struct PhysicsWorld::ContactRecord {
    Collider* a;
    Collider* b;
    const btManifoldPoint* point;
    bool aIsBody0;  // a is on the manifold's first object
};

// A pair of colliders that touch (or overlap, for triggers).
struct PhysicsWorld::PairState {
    uint64_t idA, idB;
    Ref<Collider> a, b;
    bool trigger;
    bool operator<(const PairState& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
};

struct PhysicsWorld::Event {
    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit } kind;
    Ref<Collider> a, b;
    Collision forA, forB;
};

}  // namespace Engine
