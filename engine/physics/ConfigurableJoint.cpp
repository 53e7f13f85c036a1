/*
 * Keeps a joint's settings and passes them on to a Bullet constraint while one exists. Changes to
 * what the joint is built from (bodies, anchors, axes, mutual collision) go through Restart,
 * because the frame and rest pose are fixed when the joint starts. Limits, motions, drives and
 * targets are written straight into the running constraint by the Apply methods, so tuning them
 * leaves the rest pose alone. Without a constraint the setters still store their values. The
 * world, constraint and body pointers used here belong to PhysicsWorld.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::ToBt;

namespace {
// Radians per degree, for limits stored in degrees and passed to Bullet in radians: 90 becomes
// about 1.5708.
constexpr float kDegrees = 0.017453292519943295f;

// A sleeping body would not react to a changed limit or target until something else woke it. Null
// stands for a side without a body, such as a joint held by the world.
void Wake(Rigidbody* rb) {
    if (rb && rb->IsActiveAndEnabled()) rb->WakeUp();
}
}  // namespace

// world_ is null for a joint that was never enabled, so there is nothing to take out then.
ConfigurableJoint::~ConfigurableJoint() {
    if (world_) world_->Remove(*this);
}

void ConfigurableJoint::OnEnable() { PhysicsWorld::Of(*this).Add(*this); }

void ConfigurableJoint::OnDisable() {
    if (world_) world_->Remove(*this);
}

// A joint in a world hands the change to that world; otherwise the flag remembers that the joint
// has to be set up afresh.
void ConfigurableJoint::Restart() {
    if (world_) {
        world_->JointChanged(*this);
    } else {
        restart_ = true;
    }
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    // Assigning the same live body must not reset the rest pose. A reference to a destroyed body
    // does not take this exit, so clearing it to null still restarts the joint.
    if (connectedBody_.Get() == body && !connectedBody_.IsDestroyed()) return;
    connectedBody_ = body;
    Restart();
}

void ConfigurableJoint::SetAnchor(Vector3 anchor) {
    anchor_ = anchor;
    Restart();
}

void ConfigurableJoint::SetConnectedAnchor(Vector3 anchor) {
    connectedAnchor_ = anchor;
    // With auto-configuration on, the anchor is worked out when the joint starts, so a value
    // written here gives no reason to restart.
    if (!autoConfigureConnectedAnchor_) Restart();
}

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigureConnectedAnchor_ = on;
    Restart();
}

void ConfigurableJoint::SetAxis(Vector3 axis) {
    axis_ = axis;
    Restart();
}

void ConfigurableJoint::SetSecondaryAxis(Vector3 axis) {
    secondaryAxis_ = axis;
    Restart();
}

void ConfigurableJoint::SetEnableCollision(bool on) {
    // Bullet takes the choice of mutual collision when a constraint is added to its world, so a
    // real change needs a restart and an equal value should not cause one.
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    Restart();
}

// dof runs 0 to 2 for linear x, y, z and 3 to 5 for angular x, y, z. Drives are applied again as
// well as limits because a Locked motion switches its spring off and unlocking brings it back.
void ConfigurableJoint::SetMotion(int dof, ConfigurableJointMotion m) {
    motions_[dof] = m;
    ApplyLimits();
    ApplyDrives();
}

void ConfigurableJoint::SetLinearLimit(SoftJointLimit limit) {
    linearLimit_ = limit;
    ApplyLimits();
}
void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit limit) {
    lowAngularXLimit_ = limit;
    ApplyLimits();
}
void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit limit) {
    highAngularXLimit_ = limit;
    ApplyLimits();
}
void ConfigurableJoint::SetAngularYLimit(SoftJointLimit limit) {
    angularYLimit_ = limit;
    ApplyLimits();
}
void ConfigurableJoint::SetAngularZLimit(SoftJointLimit limit) {
    angularZLimit_ = limit;
    ApplyLimits();
}

void ConfigurableJoint::SetTargetPosition(Vector3 target) {
    targetPosition_ = target;
    ApplyTargets();
}

void ConfigurableJoint::SetTargetRotation(Quaternion target) {
    // Kept at unit length, so the getter can return other components than were passed in: (0, 0,
    // 0, 2) reads back as (0, 0, 0, 1).
    targetRotation_ = target.Normalized();
    ApplyTargets();
}

// index counts drives, not degrees of freedom: 0 to 2 are linear, 3 is angular x and 4 serves
// angular y and z together.
void ConfigurableJoint::SetDrive(int index, JointDrive d) {
    drives_[index] = d;
    ApplyDrives();
}

// Rewrites the bounds of all six degrees of freedom from the stored motions and limits, so it can
// run after any change to either.
void ConfigurableJoint::ApplyLimits() {
    auto* c = constraint_;
    if (!c) return;
    using M = ConfigurableJointMotion;
    auto set = [&](int dof, float lo, float hi) {
        switch (motions_[dof]) {
            case M::Locked:
                // Equal bounds leave no room to move. A Limited motion whose limit is still 0 ends
                // up the same way.
                c->setLimit(dof, 0, 0);
                break;
            // Bullet bounds its angles with the opposite sign of the ones it reports and drives.
            case M::Limited:
                if (dof < 3) {
                    c->setLimit(dof, lo, hi);
                } else {
                    // The reversed call negates and swaps the bounds: -20 to 45 degrees reaches
                    // the solver as -45 to 20.
                    c->setLimitReversed(dof, lo, hi);
                }
                break;
            case M::Free:
                // A lower bound above the upper one is Bullet's way of saying that the axis has no
                // limit.
                c->setLimit(dof, 1, -1);
                break;
        }
    };
    for (int i = 0; i < 3; ++i) {
        set(i, -linearLimit_.limit, linearLimit_.limit);
        c->setBounce(i, linearLimit_.bounciness);
    }
    set(3, lowAngularXLimit_.limit * kDegrees, highAngularXLimit_.limit * kDegrees);
    set(4, -angularYLimit_.limit * kDegrees, angularYLimit_.limit * kDegrees);
    set(5, -angularZLimit_.limit * kDegrees, angularZLimit_.limit * kDegrees);
    // Bullet has one bounce value per axis while angular x has two limits, so the larger wins: 0.2
    // and 0.5 give 0.5 at both ends.
    c->setBounce(3, std::max(lowAngularXLimit_.bounciness, highAngularXLimit_.bounciness));
    c->setBounce(4, angularYLimit_.bounciness);
    c->setBounce(5, angularZLimit_.bounciness);
    Wake(ownBody_);
    Wake(otherBody_);
}

void ConfigurableJoint::ApplyDrives() {
    auto* c = constraint_;
    if (!c) return;
    bool driven = false;
    for (int dof = 0; dof < 6; ++dof) {
        // Maps six degrees of freedom onto five drives: 0 to 3 map to themselves, 4 and 5 both to
        // drive 4.
        const JointDrive& d = drives_[dof < 3 ? dof : (dof == 3 ? 3 : 4)];
        // A damper alone is enough to switch the spring on; it then slows the motion without
        // pulling towards the target.
        bool on = motions_[dof] != ConfigurableJointMotion::Locked &&
                  (d.positionSpring > 0 || d.positionDamper > 0);
        c->enableSpring(dof, on);
        if (!on) continue;
        driven = true;
        c->setStiffness(dof, d.positionSpring);
        c->setDamping(dof, d.positionDamper);
    }
    // Bullet would put a driven body to sleep while its target moves away.
    if (driven)
        for (Rigidbody* rb : {ownBody_, otherBody_})
            if (rb && rb->body_ && !rb->isKinematic_) {
                rb->keepAwake_ = true;
                // Forced because Bullet's ordinary setter leaves some activation states untouched.
                // This also rouses a body that is already asleep.
                rb->body_->forceActivationState(DISABLE_DEACTIVATION);
            }
}

// Turns the targets into one equilibrium value per degree of freedom: distances for the first
// three, radians for the rest. The array is filled before the constraint is checked, so it is up
// to date even while the joint is not running.
void ConfigurableJoint::ApplyTargets() {
    equilibrium_[0] = targetPosition_.x;
    equilibrium_[1] = targetPosition_.y;
    equilibrium_[2] = targetPosition_.z;
    btVector3 angles;
    // The inverse follows the targetRotation convention described in the header. An identity
    // target gives zero angles, which is the rest pose.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(Quaternion::Inverse(targetRotation_))),
                                                     angles);
    for (int i = 0; i < 3; ++i) equilibrium_[3 + i] = angles[i];
    auto* c = constraint_;
    if (!c) return;
    for (int dof = 0; dof < 6; ++dof) c->setEquilibriumPoint(dof, equilibrium_[dof]);
    Wake(ownBody_);
    Wake(otherBody_);
}

ENGINE_REGISTER_ENUM(ConfigurableJointMotion, {"Locked", ConfigurableJointMotion::Locked},
                     {"Limited", ConfigurableJointMotion::Limited}, {"Free", ConfigurableJointMotion::Free});
ENGINE_REGISTER_ENUM(JointProjectionMode, {"None", JointProjectionMode::None},
                     {"PositionAndRotation", JointProjectionMode::PositionAndRotation});

// Fields bind directly to the struct members. The joint's getters return copies, so a changed
// field takes effect only when the whole record goes back through a property such as xDrive.
ENGINE_REGISTER_RECORD(JointDrive)
    .Field("positionSpring", &JointDrive::positionSpring)
    .Field("positionDamper", &JointDrive::positionDamper)
    .Field("maximumForce", &JointDrive::maximumForce);
ENGINE_REGISTER_RECORD(SoftJointLimit)
    .Field("limit", &SoftJointLimit::limit)
    .Field("bounciness", &SoftJointLimit::bounciness);

// Properties use the public setters, so a value written by name restarts or updates a running
// joint just as a call from code does.
ENGINE_REGISTER_COMPONENT(ConfigurableJoint, Behaviour)
    .Property("connectedBody", &ConfigurableJoint::ConnectedBody, &ConfigurableJoint::SetConnectedBody)
    .Property("anchor", &ConfigurableJoint::Anchor, &ConfigurableJoint::SetAnchor)
    .Property("connectedAnchor", &ConfigurableJoint::ConnectedAnchor, &ConfigurableJoint::SetConnectedAnchor)
    .Property("autoConfigureConnectedAnchor", &ConfigurableJoint::AutoConfigureConnectedAnchor,
              &ConfigurableJoint::SetAutoConfigureConnectedAnchor)
    .Property("axis", &ConfigurableJoint::Axis, &ConfigurableJoint::SetAxis)
    .Property("secondaryAxis", &ConfigurableJoint::SecondaryAxis, &ConfigurableJoint::SetSecondaryAxis)
    .Property("xMotion", &ConfigurableJoint::XMotion, &ConfigurableJoint::SetXMotion)
    .Property("yMotion", &ConfigurableJoint::YMotion, &ConfigurableJoint::SetYMotion)
    .Property("zMotion", &ConfigurableJoint::ZMotion, &ConfigurableJoint::SetZMotion)
    .Property("angularXMotion", &ConfigurableJoint::AngularXMotion, &ConfigurableJoint::SetAngularXMotion)
    .Property("angularYMotion", &ConfigurableJoint::AngularYMotion, &ConfigurableJoint::SetAngularYMotion)
    .Property("angularZMotion", &ConfigurableJoint::AngularZMotion, &ConfigurableJoint::SetAngularZMotion)
    .Property("linearLimit", &ConfigurableJoint::LinearLimit, &ConfigurableJoint::SetLinearLimit)
    .Property("lowAngularXLimit", &ConfigurableJoint::LowAngularXLimit,
              &ConfigurableJoint::SetLowAngularXLimit)
    .Property("highAngularXLimit", &ConfigurableJoint::HighAngularXLimit,
              &ConfigurableJoint::SetHighAngularXLimit)
    .Property("angularYLimit", &ConfigurableJoint::AngularYLimit, &ConfigurableJoint::SetAngularYLimit)
    .Property("angularZLimit", &ConfigurableJoint::AngularZLimit, &ConfigurableJoint::SetAngularZLimit)
    .Property("targetPosition", &ConfigurableJoint::TargetPosition, &ConfigurableJoint::SetTargetPosition)
    .Property("targetRotation", &ConfigurableJoint::TargetRotation, &ConfigurableJoint::SetTargetRotation)
    .Property("xDrive", &ConfigurableJoint::XDrive, &ConfigurableJoint::SetXDrive)
    .Property("yDrive", &ConfigurableJoint::YDrive, &ConfigurableJoint::SetYDrive)
    .Property("zDrive", &ConfigurableJoint::ZDrive, &ConfigurableJoint::SetZDrive)
    .Property("angularXDrive", &ConfigurableJoint::AngularXDrive, &ConfigurableJoint::SetAngularXDrive)
    .Property("angularYZDrive", &ConfigurableJoint::AngularYZDrive, &ConfigurableJoint::SetAngularYZDrive)
    .Property("projectionMode", &ConfigurableJoint::ProjectionMode, &ConfigurableJoint::SetProjectionMode)
    .Property("projectionDistance", &ConfigurableJoint::ProjectionDistance,
              &ConfigurableJoint::SetProjectionDistance)
    .Property("projectionAngle", &ConfigurableJoint::ProjectionAngle, &ConfigurableJoint::SetProjectionAngle)
    .Property("enablePreprocessing", &ConfigurableJoint::EnablePreprocessing,
              &ConfigurableJoint::SetEnablePreprocessing)
    .Property("enableCollision", &ConfigurableJoint::EnableCollision, &ConfigurableJoint::SetEnableCollision);

}  // namespace Engine
