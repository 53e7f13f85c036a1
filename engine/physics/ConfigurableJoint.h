#pragma once
#include <cfloat>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

class btGeneric6DofSpring2Constraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
enum class JointProjectionMode { None = 0, PositionAndRotation = 1 };

// A spring pulling one degree of freedom (or a pair) towards the joint's target: force =
// positionSpring × offset − positionDamper × speed, at most maximumForce. Bullet's springs are
// explicit, so a spring (or damper) stiffer than one step can follow for the bodies it moves is
// softened to the stiffest stable value; beyond that, stiffer springs act alike.
struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = FLT_MAX;
};

// A limit for Limited motions: a distance for the linear axes, degrees for the angular ones.
struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
};

// Six degrees of freedom between the body on this object and `connectedBody` (or the world when
// there is none).
//
// The joint frame: x along `axis`, y along `secondaryAxis` (made perpendicular to x), z = x × y,
// all in this object's space, placed at `anchor`. The frame is fixed to both sides when the joint
// starts (when it is enabled with both bodies in the world, or after a change of anchor, axes or
// connected body); the pose of the two sides at that moment is the joint's rest pose.
//
// Targets are measured in that frame, from the rest pose:
// - targetPosition is where the anchor should be, relative to the connected side's anchor, along
//   the joint frame's axes as the connected side carries them (zero holds the rest position);
// - targetRotation: with R0 this body's rotation relative to the connected side at the start and F
//   the joint frame's rotation in this object's space, the drives turn this body towards the
//   relative rotation R0 · F · Inverse(targetRotation) · Inverse(F). With the default axes and a
//   body that starts aligned with its connected side, that is Inverse(targetRotation).
//
// The linear drives (x, y, z) and the angular x drive act on single axes of the frame; the
// angular YZ drive acts on y and z together. A drive pulls only along motions that are not
// Locked. The angles that Limited angular motions bound are those of the same turn, split into
// turns about the frame's x, then the turned y, then the turned z; the y angle stays within
// ±90 degrees.
class ConfigurableJoint : public Behaviour {
public:
    ~ConfigurableJoint() override;

    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 Anchor() const { return anchor_; }
    void SetAnchor(Vector3 anchor);
    // Where the connected side holds the joint, in the connected object's space (world space
    // without a connected body). Filled in when the joint starts, unless auto-configuration is off.
    Vector3 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 anchor);
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    Vector3 Axis() const { return axis_; }
    void SetAxis(Vector3 axis);
    Vector3 SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vector3 axis);

    ConfigurableJointMotion XMotion() const { return motions_[0]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    ConfigurableJointMotion YMotion() const { return motions_[1]; }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    ConfigurableJointMotion ZMotion() const { return motions_[2]; }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    ConfigurableJointMotion AngularXMotion() const { return motions_[3]; }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    ConfigurableJointMotion AngularYMotion() const { return motions_[4]; }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    ConfigurableJointMotion AngularZMotion() const { return motions_[5]; }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

    // Each Limited linear axis keeps the anchor within ±limit of its rest position.
    SoftJointLimit LinearLimit() const { return linearLimit_; }
    void SetLinearLimit(SoftJointLimit limit);
    SoftJointLimit LowAngularXLimit() const { return lowAngularXLimit_; }
    void SetLowAngularXLimit(SoftJointLimit limit);
    SoftJointLimit HighAngularXLimit() const { return highAngularXLimit_; }
    void SetHighAngularXLimit(SoftJointLimit limit);
    // Symmetric: ±limit.
    SoftJointLimit AngularYLimit() const { return angularYLimit_; }
    void SetAngularYLimit(SoftJointLimit limit);
    SoftJointLimit AngularZLimit() const { return angularZLimit_; }
    void SetAngularZLimit(SoftJointLimit limit);

    Vector3 TargetPosition() const { return targetPosition_; }
    void SetTargetPosition(Vector3 target);
    Quaternion TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quaternion target);

    JointDrive XDrive() const { return drives_[0]; }
    void SetXDrive(JointDrive d) { SetDrive(0, d); }
    JointDrive YDrive() const { return drives_[1]; }
    void SetYDrive(JointDrive d) { SetDrive(1, d); }
    JointDrive ZDrive() const { return drives_[2]; }
    void SetZDrive(JointDrive d) { SetDrive(2, d); }
    JointDrive AngularXDrive() const { return drives_[3]; }
    void SetAngularXDrive(JointDrive d) { SetDrive(3, d); }
    JointDrive AngularYZDrive() const { return drives_[4]; }
    void SetAngularYZDrive(JointDrive d) { SetDrive(4, d); }

    // Projection pulls this body back onto a Locked joint when the solver leaves it further away
    // than projectionDistance (all linear motions Locked) or turned by more than projectionAngle
    // degrees (all angular motions Locked).
    JointProjectionMode ProjectionMode() const { return projectionMode_; }
    void SetProjectionMode(JointProjectionMode mode) { projectionMode_ = mode; }
    float ProjectionDistance() const { return projectionDistance_; }
    void SetProjectionDistance(float d) { projectionDistance_ = d; }
    float ProjectionAngle() const { return projectionAngle_; }
    void SetProjectionAngle(float degrees) { projectionAngle_ = degrees; }
    // Kept for authored data: Bullet's solver has no separate pre-processing pass to switch.
    bool EnablePreprocessing() const { return enablePreprocessing_; }
    void SetEnablePreprocessing(bool on) { enablePreprocessing_ = on; }
    // Whether the two connected bodies collide with each other.
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    // True while the joint acts in the physics world.
    bool IsActive() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SetMotion(int dof, ConfigurableJointMotion m);
    void SetDrive(int index, JointDrive d);
    void Restart();
    void ApplyLimits();
    void ApplyDrives();
    void ApplyTargets();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    Vector3 axis_{1, 0, 0};
    Vector3 secondaryAxis_{0, 1, 0};
    ConfigurableJointMotion motions_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                           ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                           ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit_;
    SoftJointLimit lowAngularXLimit_;
    SoftJointLimit highAngularXLimit_;
    SoftJointLimit angularYLimit_;
    SoftJointLimit angularZLimit_;
    Vector3 targetPosition_;
    Quaternion targetRotation_;
    JointDrive drives_[5];
    JointProjectionMode projectionMode_ = JointProjectionMode::None;
    float projectionDistance_ = 0.1f;
    float projectionAngle_ = 180;
    bool enablePreprocessing_ = true;
    bool enableCollision_ = false;

    // Physics world state, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    int index_ = -1;
    btGeneric6DofSpring2Constraint* constraint_ = nullptr;  // owned
    Rigidbody* ownBody_ = nullptr;
    Rigidbody* otherBody_ = nullptr;
    bool restart_ = true;
    float equilibrium_[6] = {};
};

}  // namespace Engine
