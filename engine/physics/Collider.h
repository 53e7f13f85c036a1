#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Base of every collision shape. A collider belongs to the nearest enabled Rigidbody on its
// object or an ancestor (all such colliders form that body's compound shape); without one it is
// static. A trigger reports overlaps and never pushes anything. The shape is sized by the
// object's world scale.
//
// Collision and trigger callbacks go to every component of the collider's object and, when the
// body sits on another object, of the body's object as well; disabled behaviours receive them
// too, so that a callback can switch a behaviour on. Enter and exit come once per pair of
// colliders; a collider that leaves the world (disabled, deactivated, destroyed) ends its
// contacts without an exit.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The surface; none means PhysicMaterial::Default(). Takes effect in the next step.
    PhysicMaterial* Material() const { return material_.Get(); }
    void SetMaterial(PhysicMaterial* material) { material_ = material; }
    // The body this collider is part of, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the shape as the physics world sees it now.
    bool GetBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Centre of the shape in the object's own space (before scaling).
    virtual Vector3 ShapeCenter() const { return {}; }
    // A new Bullet shape centred on the origin for the given world scale (absolute values), or
    // null when the collider has nothing to collide with.
    virtual btCollisionShape* CreateShape(Vector3 scale) const = 0;
    virtual float Volume(Vector3 scale) const = 0;
    // Derived setters call this when the shape's size or centre changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    bool isTrigger_ = false;
    Ref<PhysicMaterial> material_;

    // Physics world state, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    int index_ = -1;                       // place in the world's collider list
    Rigidbody* body_ = nullptr;            // attached body (also for a trigger that follows it)
    int child_ = -1;                       // place in the body's compound, -1 when standalone
    btCollisionShape* shape_ = nullptr;    // owned
    btCollisionObject* object_ = nullptr;  // owned; static colliders, triggers, controllers
    bool controller_ = false;
    bool placeDirty_ = true;
    bool shapeDirty_ = true;
    uint64_t version_ = 0;
    int layer_ = 0;
    Vector3 scale_{1, 1, 1};
    struct MaterialSeen {
        const PhysicMaterial* material = nullptr;
        float dynamicFriction = -1, staticFriction = -1, bounciness = -1;
        int combine = -1;
        bool operator==(const MaterialSeen&) const = default;
    };
    MaterialSeen materialSeen_;  // as of the last step, to wake bodies when it changes
    // Pose of the shape's centre relative to the body's object (without the body's scale).
    Vector3 localPosition_;
    Quaternion localRotation_;
};

// A collider whose shape sits around a centre in the object's own space.
class CenteredCollider : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);

protected:
    Vector3 ShapeCenter() const override { return center_; }

private:
    Vector3 center_;
};

}  // namespace Engine
