#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::ToBt;

namespace {
constexpr float kDegrees = 0.017453292519943295f;

void Wake(Rigidbody* rb) {
    if (rb && rb->IsActiveAndEnabled()) rb->WakeUp();
}
}  // namespace

ConfigurableJoint::~ConfigurableJoint() {
    if (world_) world_->Remove(*this);
}

void ConfigurableJoint::OnEnable() { Application::Current().Get<PhysicsWorld>().Add(*this); }

void ConfigurableJoint::OnDisable() {
    if (world_) world_->Remove(*this);
}

void ConfigurableJoint::Restart() {
    if (world_) {
        world_->JointChanged(*this);
    } else {
        restart_ = true;
    }
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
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
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    Restart();
}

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
    targetRotation_ = target.Normalized();
    ApplyTargets();
}

void ConfigurableJoint::SetDrive(int index, JointDrive d) {
    drives_[index] = d;
    ApplyDrives();
}

void ConfigurableJoint::ApplyLimits() {
    auto* c = constraint_;
    if (!c) return;
    using M = ConfigurableJointMotion;
    auto set = [&](int dof, float lo, float hi) {
        switch (motions_[dof]) {
            case M::Locked:
                c->setLimit(dof, 0, 0);
                break;
            // Bullet bounds its angles with the opposite sign of the ones it reports and drives.
            case M::Limited:
                if (dof < 3) {
                    c->setLimit(dof, lo, hi);
                } else {
                    c->setLimitReversed(dof, lo, hi);
                }
                break;
            case M::Free:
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
        const JointDrive& d = drives_[dof < 3 ? dof : (dof == 3 ? 3 : 4)];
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
                rb->body_->forceActivationState(DISABLE_DEACTIVATION);
            }
}

void ConfigurableJoint::ApplyTargets() {
    equilibrium_[0] = targetPosition_.x;
    equilibrium_[1] = targetPosition_.y;
    equilibrium_[2] = targetPosition_.z;
    btVector3 angles;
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

ENGINE_REGISTER_RECORD(JointDrive)
    .Field("positionSpring", &JointDrive::positionSpring)
    .Field("positionDamper", &JointDrive::positionDamper)
    .Field("maximumForce", &JointDrive::maximumForce);
ENGINE_REGISTER_RECORD(SoftJointLimit)
    .Field("limit", &SoftJointLimit::limit)
    .Field("bounciness", &SoftJointLimit::bounciness);

namespace {
template <class V>
using Set = std::function<void(ConfigurableJoint&, const V&)>;
template <class V>
using Get = std::function<V(const ConfigurableJoint&)>;
}  // namespace

#define JOINT_PROPERTY(type, name, getter, setter)                                            \
    Property<type>(name, Set<type>([](ConfigurableJoint& j, const type& v) { j.setter(v); }), \
                   Get<type>([](const ConfigurableJoint& j) { return j.getter(); }))

ENGINE_REGISTER_COMPONENT(ConfigurableJoint, Behaviour)
    .Property<Ref<Rigidbody>>(
        "connectedBody", [](ConfigurableJoint& j, const Ref<Rigidbody>& r) { j.SetConnectedBody(r.Get()); },
        [](const ConfigurableJoint& j) { return Ref<Rigidbody>(j.ConnectedBody()); })
    .JOINT_PROPERTY(Vector3, "anchor", Anchor, SetAnchor)
    .JOINT_PROPERTY(Vector3, "connectedAnchor", ConnectedAnchor, SetConnectedAnchor)
    .JOINT_PROPERTY(bool, "autoConfigureConnectedAnchor", AutoConfigureConnectedAnchor,
                    SetAutoConfigureConnectedAnchor)
    .JOINT_PROPERTY(Vector3, "axis", Axis, SetAxis)
    .JOINT_PROPERTY(Vector3, "secondaryAxis", SecondaryAxis, SetSecondaryAxis)
    .JOINT_PROPERTY(ConfigurableJointMotion, "xMotion", XMotion, SetXMotion)
    .JOINT_PROPERTY(ConfigurableJointMotion, "yMotion", YMotion, SetYMotion)
    .JOINT_PROPERTY(ConfigurableJointMotion, "zMotion", ZMotion, SetZMotion)
    .JOINT_PROPERTY(ConfigurableJointMotion, "angularXMotion", AngularXMotion, SetAngularXMotion)
    .JOINT_PROPERTY(ConfigurableJointMotion, "angularYMotion", AngularYMotion, SetAngularYMotion)
    .JOINT_PROPERTY(ConfigurableJointMotion, "angularZMotion", AngularZMotion, SetAngularZMotion)
    .JOINT_PROPERTY(SoftJointLimit, "linearLimit", LinearLimit, SetLinearLimit)
    .JOINT_PROPERTY(SoftJointLimit, "lowAngularXLimit", LowAngularXLimit, SetLowAngularXLimit)
    .JOINT_PROPERTY(SoftJointLimit, "highAngularXLimit", HighAngularXLimit, SetHighAngularXLimit)
    .JOINT_PROPERTY(SoftJointLimit, "angularYLimit", AngularYLimit, SetAngularYLimit)
    .JOINT_PROPERTY(SoftJointLimit, "angularZLimit", AngularZLimit, SetAngularZLimit)
    .JOINT_PROPERTY(Vector3, "targetPosition", TargetPosition, SetTargetPosition)
    .JOINT_PROPERTY(Quaternion, "targetRotation", TargetRotation, SetTargetRotation)
    .JOINT_PROPERTY(JointDrive, "xDrive", XDrive, SetXDrive)
    .JOINT_PROPERTY(JointDrive, "yDrive", YDrive, SetYDrive)
    .JOINT_PROPERTY(JointDrive, "zDrive", ZDrive, SetZDrive)
    .JOINT_PROPERTY(JointDrive, "angularXDrive", AngularXDrive, SetAngularXDrive)
    .JOINT_PROPERTY(JointDrive, "angularYZDrive", AngularYZDrive, SetAngularYZDrive)
    .JOINT_PROPERTY(JointProjectionMode, "projectionMode", ProjectionMode, SetProjectionMode)
    .JOINT_PROPERTY(float, "projectionDistance", ProjectionDistance, SetProjectionDistance)
    .JOINT_PROPERTY(float, "projectionAngle", ProjectionAngle, SetProjectionAngle)
    .JOINT_PROPERTY(bool, "enablePreprocessing", EnablePreprocessing, SetEnablePreprocessing)
    .JOINT_PROPERTY(bool, "enableCollision", EnableCollision, SetEnableCollision);

#undef JOINT_PROPERTY

}  // namespace Engine
