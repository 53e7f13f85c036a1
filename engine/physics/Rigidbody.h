#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;

// How AddForce and AddTorque change the motion. Force and Acceleration act over the next step
// (so the velocity changes by value × step, divided by the mass for Force); Impulse and
// VelocityChange act at once at the start of the next step (divided by the mass for Impulse).
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Axes along or about which a body may not move, in world space.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body. Its colliders are the enabled colliders on its object and on descendants
// that have no nearer body. The simulation writes the body's pose to the transform after each
// step; a pose set on the transform by code (or by moving a parent) is read before the next step
// and teleports a dynamic body, or moves a kinematic one (which then pushes what it meets).
//
// The centre of mass and the inertia follow from the colliders (uniform density) unless the
// centre is set; velocities are those of the centre of mass. A body whose object is deactivated
// leaves the world and comes back at rest.
class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    // At least 1e-7.
    void SetMass(float mass);
    // Linear damping: the velocity shrinks by 1 / (1 + drag × step) every step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // A kinematic body ignores forces and gravity and moves only when told to; it pushes dynamic
    // bodies but nothing pushes it.
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Radians per second; spinning faster is clamped every step.
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    // Kinetic energy per unit mass below which the body may fall asleep.
    float SleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);

    // Writes are ignored while kinematic, and frozen axes stay at zero.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    // In the object's space.
    Vector3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vector3 local);
    // Goes back to the centre derived from the colliders.
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Principal moments about the centre of mass, in the body's axes.
    Vector3 InertiaTensor() const;

    // Pose of the body's object as simulated.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Kinematic bodies reach these in the next step, pushing what is in the way; dynamic bodies
    // are placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A push away from `position` (shifted down by `upwardsModifier` to lift the body), with
    // strength explosionForce × (1 − distance / radius) at the centre of mass; nothing beyond
    // the radius. A radius of 0 pushes with the full strength at any distance.
    void AddExplosionForce(float explosionForce, Vector3 position, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
    // Velocity of a world point fixed to the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ConfigurableJoint;
    friend class Collider;
    void Refresh();
    btRigidBody* Body() const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7;
    float sleepThreshold_ = 0.005f;
    bool centerOfMassSet_ = false;
    Vector3 centerOfMass_;
    Vector3 inertia_{1, 1, 1};
    // Kept while there is no Bullet body, and read back from it once there is.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    // Accumulated until the next step.
    Vector3 force_, torque_, velocityChange_, angularImpulse_, angularVelocityChange_;
    bool hasPending_ = false;
    bool movePositionPending_ = false, moveRotationPending_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    // Physics world state, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    int index_ = -1;
    btRigidBody* body_ = nullptr;          // owned
    btCompoundShape* compound_ = nullptr;  // owned
    std::vector<Collider*> children_;      // solid colliders, in compound order
    bool massDirty_ = true;
    bool addedKinematic_ = false;
    bool keepAwake_ = false;  // driven by a joint
    bool moved_ = false;      // a kinematic move was applied this step
    uint64_t version_ = 0;
    int depth_ = 0;
    uint32_t layers_ = 0;  // layers of the solid colliders
    // Centre of mass relative to the object, in the body's axes and world units.
    Vector3 comOffset_;
    // Taken at the start of the step, for the relative velocity of new contacts.
    Vector3 stepVelocity_, stepAngularVelocity_, stepCenter_;
};

}  // namespace Engine
