/*
 * Holds the script-facing side of a simulated body. Setters store a value in the component and,
 * where the world must react, hand over to PhysicsWorld through Refresh; forces, torques and moves
 * are only gathered here, for the world to consume at the next fixed step. Velocity writes are the
 * exception and go straight to the Bullet body. Since that body is built lazily, the getters fall
 * back to stored fields or the transform while body_ is null. The end of the file exposes the
 * properties by name.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::FromBt;
using detail::ToBt;

// A body that is in no world has a null world_, so there is nothing to take out.
Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(*this).Add(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

// Setters call this after changing their field, so BodyChanged sees the new value. Outside a world
// it does nothing.
void Rigidbody::Refresh() {
    if (world_) world_->BodyChanged(*this);
}

btRigidBody* Rigidbody::Body() const { return body_; }

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division by mass_ in AddForce finite, even for a mass of zero or less.
    mass_ = std::max(mass, 1e-7f);
    Refresh();
}

void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    Refresh();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // The stored velocities are cleared before Refresh, so no old motion is left in them when the
    // world handles the change.
    if (kinematic) velocity_ = angularVelocity_ = Vector3{};
    Refresh();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    Refresh();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

void Rigidbody::SetSleepThreshold(float threshold) {
    sleepThreshold_ = std::max(0.0f, threshold);
    Refresh();
}

namespace {
// Zeroes the world-axis components whose freeze flag is set in c. With FreezePositionY set, (1, 2,
// 3) becomes (1, 0, 3).
Vector3 Masked(Vector3 v, RigidbodyConstraints c, RigidbodyConstraints fx, RigidbodyConstraints fy,
               RigidbodyConstraints fz) {
    return {HasFlag(c, fx) ? 0 : v.x, HasFlag(c, fy) ? 0 : v.y, HasFlag(c, fz) ? 0 : v.z};
}
}  // namespace

Vector3 Rigidbody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 velocity) {
    using RC = RigidbodyConstraints;
    if (isKinematic_) return;
    velocity = Masked(velocity, constraints_, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ);
    velocity_ = velocity;
    if (body_) {
        body_->setLinearVelocity(ToBt(velocity));
        // A sleeping Bullet body is not integrated, so without waking it the new velocity would
        // have no effect.
        body_->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    using RC = RigidbodyConstraints;
    if (isKinematic_) return;
    w = Masked(w, constraints_, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ);
    float length = w.Magnitude();
    // Scaling the whole vector keeps the spin axis: at a limit of 7, (0, 14, 0) is multiplied by
    // 0.5 and becomes (0, 7, 0). The limit is never negative, so a zero length does not reach the
    // division.
    if (length > maxAngularVelocity_) w = w * (maxAngularVelocity_ / length);
    angularVelocity_ = w;
    if (body_) {
        body_->setAngularVelocity(ToBt(w));
        body_->activate(true);
    }
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    // The flag marks the centre as chosen by code, as opposed to derived from the colliders;
    // ResetCenterOfMass clears it.
    centerOfMassSet_ = true;
    Refresh();
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    Refresh();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    // Bullet puts a body's origin at its centre of mass, so no offset is needed here, unlike in
    // Position.
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    return GetTransform().TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::InertiaTensor() const { return inertia_; }

Vector3 Rigidbody::Position() const {
    // A requested move is visible at once, before the step has carried it out, so code that reads
    // the position back and adds to it builds on its own target.
    if (movePositionPending_) return movePosition_;
    if (!body_) return GetTransform().Position();
    // Steps back from the centre of mass to the object's origin, along the body's own axes. With
    // comOffset_ (0, 1, 0), no rotation and the centre at (0, 5, 0), the result is (0, 4, 0).
    return FromBt((body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-comOffset_)))
                      .getOrigin());
}

Quaternion Rigidbody::Rotation() const {
    if (moveRotationPending_) return moveRotation_;
    return body_ ? FromBt(body_->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::MovePosition(Vector3 position) {
    // With no body to move, the transform is written directly, and the body is later built from
    // there.
    if (!body_) {
        GetTransform().SetPosition(position);
        return;
    }
    movePosition_ = position;
    movePositionPending_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!body_) {
        GetTransform().SetRotation(rotation);
        return;
    }
    moveRotation_ = rotation.Normalized();
    moveRotationPending_ = true;
}

// Calls add up until the next step in two sums: force_ for what acts over the step,
// velocityChange_ for what acts at once. Conversion uses the mass at the time of the call, so a
// later SetMass does not rescale it. At mass 2, an Acceleration of 3 adds 6 to force_ and an
// Impulse of 10 adds 5 to velocityChange_.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            force_ += force * mass_;
            break;
        case ForceMode::Impulse:
            velocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
    hasPending_ = true;
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Impulse:
            // Unlike a linear impulse, this is kept unconverted in a sum of its own, apart from
            // the direct velocity changes.
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: the world inertia applied to it.
            Quaternion r = Rotation();
            // inertia_ holds moments along the body's axes, so the vector is turned into those
            // axes, scaled per axis and turned back. Unrotated, with inertia (1, 2, 3), an
            // acceleration of (0, 4, 0) needs a torque of (0, 8, 0).
            Vector3 local = Quaternion::Inverse(r) * torque;
            torque_ += r * Vector3::Scale(inertia_, local);
            break;
        }
    }
    hasPending_ = true;
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (isKinematic_) return;
    AddForce(force, mode);
    // The lever arm runs from the centre of mass, so a force through the centre gives no torque. A
    // force of (0, 10, 0) applied at offset (2, 0, 0) gives (0, 0, 20). The sums are written
    // directly below; AddForce has already set hasPending_.
    Vector3 torque = Vector3::Cross(position - WorldCenterOfMass(), force);
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            // The mass-independent modes are scaled by the mass, to match the real force or
            // impulse that AddForce stands for in the same mode.
            torque_ += torque * mass_;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularImpulse_ += torque * mass_;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 position, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (isKinematic_) return;
    Vector3 center = WorldCenterOfMass();
    float distance = Vector3::Distance(center, position);
    if (explosionRadius > 0 && distance > explosionRadius) return;
    float strength = explosionRadius > 0 ? explosionForce * (1 - distance / explosionRadius) : explosionForce;
    // Only the direction uses the lowered point; the falloff uses the true distance. With force
    // 100, radius 5 and distance 2 the strength is 100 × (1 − 0.4) = 60.
    Vector3 direction = (center - (position - Vector3::Up() * upwardsModifier)).Normalized();
    // A blast exactly at the centre has no direction, and one at the rim has no strength.
    if (direction.SqrMagnitude() == 0 || strength == 0) return;
    AddForce(direction * strength, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Bullet expects the offset from the centre of mass in world axes, not a point in the body's
    // space.
    if (body_)
        return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    // Kinematic bodies and those driven by a joint must stay active, so the request is ignored for
    // them.
    if (!body_ || isKinematic_ || keepAwake_) return;
    // Velocities are cleared first, or the body would carry on with its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

ENGINE_REGISTER_ENUM(ForceMode, {"Force", ForceMode::Force}, {"Acceleration", ForceMode::Acceleration},
                     {"Impulse", ForceMode::Impulse}, {"VelocityChange", ForceMode::VelocityChange});
ENGINE_REGISTER_ENUM(RigidbodyConstraints, {"None", RigidbodyConstraints::None},
                     {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                     {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                     {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                     {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                     {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                     {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                     {"FreezePosition", RigidbodyConstraints::FreezePosition},
                     {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                     {"FreezeAll", RigidbodyConstraints::FreezeAll});

namespace {
template <class V>
using Set = std::function<void(Rigidbody&, const V&)>;
template <class V>
using Get = std::function<V(const Rigidbody&)>;
}  // namespace

// The lambdas adapt the by-value setters to the const reference that Set passes. Going through the
// public setters keeps their clamps and Refresh calls in force for values set by name.
#define BODY_PROPERTY(type, name, getter, setter)                                     \
    Property<type>(name, Set<type>([](Rigidbody& r, const type& v) { r.setter(v); }), \
                   Get<type>([](const Rigidbody& r) { return r.getter(); }))

ENGINE_REGISTER_COMPONENT(Rigidbody, Behaviour)
    .BODY_PROPERTY(float, "mass", Mass, SetMass)
    .BODY_PROPERTY(float, "drag", Drag, SetDrag)
    .BODY_PROPERTY(float, "angularDrag", AngularDrag, SetAngularDrag)
    .BODY_PROPERTY(bool, "useGravity", UseGravity, SetUseGravity)
    .BODY_PROPERTY(bool, "isKinematic", IsKinematic, SetIsKinematic)
    .BODY_PROPERTY(RigidbodyConstraints, "constraints", Constraints, SetConstraints)
    .BODY_PROPERTY(float, "maxAngularVelocity", MaxAngularVelocity, SetMaxAngularVelocity)
    .BODY_PROPERTY(float, "sleepThreshold", SleepThreshold, SetSleepThreshold)
    .Operation("WakeUp", &Rigidbody::WakeUp)
    .Operation("Sleep", &Rigidbody::Sleep);

#undef BODY_PROPERTY

}  // namespace Engine
