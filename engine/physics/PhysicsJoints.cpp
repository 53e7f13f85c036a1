/*
 * Creates, adjusts and removes the Bullet constraints behind ConfigurableJoint. A joint marked
 * with restart_ is built as soon as its bodies are in this world; building computes a frame on
 * each body and then applies limits, drives and targets. The remaining methods work on a finished
 * constraint: they move its frames when a body's origin shifts, cap the force of its drives, and
 * pull the joint's own body back when it has drifted too far.
 */
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using detail::FromBt;
using detail::ToBt;

namespace {
constexpr float kDegrees = 0.017453292519943295f;

// Columns: the joint's x (axis), y (secondary axis made perpendicular) and z = x × y.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
    // A usable axis has squared length 1 after normalizing, so less than 0.5 means that no
    // direction was given and the right vector takes its place.
    Vector3 x = axis.Normalized();
    if (x.SqrMagnitude() < 0.5f) x = Vector3::Right();
    // Removes the part along x: with x = (1,0,0) and a secondary axis of (1,1,0), y becomes
    // (0,1,0). A secondary axis parallel to x leaves nothing, so a helper that is not close to x
    // is used instead.
    Vector3 y = (secondary - x * Vector3::Dot(secondary, x)).Normalized();
    if (y.SqrMagnitude() < 0.5f) {
        Vector3 other = std::fabs(x.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
        y = (other - x * Vector3::Dot(other, x)).Normalized();
    }
    Vector3 z = Vector3::Cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// A maximum of half FLT_MAX or more counts as unlimited.
bool HasFiniteLimit(const JointDrive& d) { return d.maximumForce < FLT_MAX * 0.5f; }
}  // namespace

void PhysicsWorld::BuildPendingJoints() {
    for (ConfigurableJoint* j : joints_)
        if (j->restart_ && !j->constraint_) BuildJoint(*j);
}

void PhysicsWorld::BuildJoint(ConfigurableJoint& j) {
    Rigidbody* own = j.GameObject().GetComponent<Rigidbody>();
    // restart_ stays set on these early returns, so the joint remains pending and is tried again
    // on the next pass.
    if (!own || own->world_ != this || !own->body_) return;
    Rigidbody* other = j.connectedBody_.Get();
    // A joint connected to its own body is treated like one connected to the world.
    if (other == own) other = nullptr;
    if (other && (other->world_ != this || !other->body_)) return;

    Transform& t = j.GetTransform();
    btMatrix3x3 basis = btMatrix3x3(ToBt(t.Rotation())) * JointBasis(j.axis_, j.secondaryAxis_);
    btVector3 anchor = ToBt(t.TransformPoint(j.anchor_));
    // Both frames are relative to Bullet's body transform, which need not match the object's own
    // transform, so the anchor goes through world space.
    btTransform frameB = own->body_->getWorldTransform().inverse() * btTransform(basis, anchor);
    btRigidBody& bodyA = other ? *other->body_ : btTypedConstraint::getFixedBody();
    btVector3 connected;
    if (j.autoConfigureConnectedAnchor_) {
        // Both anchors start at the same world point, so the joint begins without a gap. The
        // result is written back in the connected body's space, or in world space when there is
        // none.
        connected = anchor;
        j.connectedAnchor_ =
            other ? other->GetTransform().InverseTransformPoint(FromBt(anchor)) : FromBt(anchor);
    } else {
        connected =
            other ? ToBt(other->GetTransform().TransformPoint(j.connectedAnchor_)) : ToBt(j.connectedAnchor_);
    }
    btTransform frameA = bodyA.getWorldTransform().inverse() * btTransform(basis, connected);
    // The connected side is Bullet's first body, so that Bullet's angles are this body's turn
    // relative to the connected one.
    auto* c = new btGeneric6DofSpring2Constraint(bodyA, *own->body_, frameA, frameB, RO_XYZ);
    j.constraint_ = c;
    j.ownBody_ = own;
    j.otherBody_ = other;
    j.restart_ = false;
    j.ApplyLimits();
    j.ApplyDrives();
    j.ApplyTargets();
    // Bullet's flag means the opposite of enableCollision_: true turns off collisions between the
    // linked bodies.
    world_->addConstraint(c, !j.enableCollision_);
}

// The constraint leaves the world before it is deleted, as the world keeps a pointer to it.
// Calling this on a joint that was not built is harmless.
void PhysicsWorld::DestroyJoint(ConfigurableJoint& j) {
    if (j.constraint_) {
        world_->removeConstraint(j.constraint_);
        delete j.constraint_;
        j.constraint_ = nullptr;
    }
    j.ownBody_ = j.otherBody_ = nullptr;
}

void PhysicsWorld::ShiftJointFrames(Rigidbody& rb, Vector3 shift) {
    btVector3 s = ToBt(shift);
    for (ConfigurableJoint* j : joints_) {
        auto* c = j->constraint_;
        if (!c || (j->ownBody_ != &rb && j->otherBody_ != &rb)) continue;
        // When the origin moves by the shift, the anchor's offset shrinks by it and the anchor
        // stays put: offset (0,1,0) with shift (0,0.25,0) becomes (0,0.75,0).
        btTransform a = c->getFrameOffsetA(), b = c->getFrameOffsetB();
        if (j->otherBody_ == &rb) a.setOrigin(a.getOrigin() - s);
        if (j->ownBody_ == &rb) b.setOrigin(b.getOrigin() - s);
        c->setFrames(a, b);
    }
}

void PhysicsWorld::LimitDriveForces(ConfigurableJoint& j) {
    bool any = false;
    for (const JointDrive& d : j.drives_) any = any || HasFiniteLimit(d);
    if (!any) return;
    auto* c = j.constraint_;
    c->calculateTransforms();
    const btRigidBody& a = c->getRigidBodyA();
    const btRigidBody& b = c->getRigidBodyB();
    const btTransform& fa = c->getCalculatedTransformA();
    const btTransform& fb = c->getCalculatedTransformB();
    for (int dof = 0; dof < 6; ++dof) {
        // The three linear directions have a drive each, the turn about x uses drive 3, and the
        // turns about y and z share drive 4.
        const JointDrive& d = j.drives_[dof < 3 ? dof : (dof == 3 ? 3 : 4)];
        if (j.motions_[dof] == ConfigurableJointMotion::Locked || !HasFiniteLimit(d)) continue;
        if (d.positionSpring <= 0 && d.positionDamper <= 0) continue;
        btScalar error, speed;
        if (dof < 3) {
            btVector3 axis = fa.getBasis().getColumn(dof);
            btVector3 vb = b.getVelocityInLocalPoint(fb.getOrigin() - b.getCenterOfMassPosition());
            btVector3 va = a.getVelocityInLocalPoint(fa.getOrigin() - a.getCenterOfMassPosition());
            error = j.equilibrium_[dof] - c->getRelativePivotPosition(dof);
            speed = (vb - va).dot(axis);
        } else {
            btVector3 axis = c->getAxis(dof - 3);
            error = j.equilibrium_[dof] - c->getAngle(dof - 3);
            speed = (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
        }
        // Spring and damper are added as if they pulled the same way, which gives an upper bound.
        // Spring 100 at error 2 and damper 10 at speed 5 make 250; with a maximum of 100 both are
        // scaled by 0.4, to 40 and 4.
        btScalar force = std::fabs(d.positionSpring * error) + std::fabs(d.positionDamper * speed);
        btScalar scale = force > d.maximumForce ? d.maximumForce / force : 1;
        c->setStiffness(dof, d.positionSpring * scale);
        c->setDamping(dof, d.positionDamper * scale);
    }
}

void PhysicsWorld::Project(ConfigurableJoint& j) {
    Rigidbody* own = j.ownBody_;
    if (!own || own->isKinematic_) return;
    auto locked = [&](int first) {
        for (int i = first; i < first + 3; ++i)
            if (j.motions_[i] != ConfigurableJointMotion::Locked) return false;
        return true;
    };
    auto* c = j.constraint_;
    btRigidBody* body = own->body_;
    btTransform w = body->getWorldTransform();
    const btTransform& frameB = c->getFrameOffsetB();
    c->calculateTransforms();
    btTransform fa = c->getCalculatedTransformA();
    if (locked(3)) {
        btTransform fb = w * frameB;
        btQuaternion diff = fa.getRotation() * fb.getRotation().inverse();
        // A quaternion and its negative are the same rotation; a positive w selects the shorter
        // way round.
        if (diff.getW() < 0) diff = -diff;
        btScalar angle = diff.getAngle();
        btScalar limit = j.projectionAngle_ * kDegrees;
        if (angle > limit && angle > 1e-6f) {
            // Only the excess is turned back: 10 degrees off with 4 allowed gives a factor of 0.6,
            // so 6 degrees are undone.
            btQuaternion turn = btQuaternion::getIdentity().slerp(diff, (angle - limit) / angle);
            btVector3 pivot = fb.getOrigin();
            w.setBasis(btMatrix3x3(turn) * w.getBasis());
            // Turning about the joint's anchor keeps that point in place, so the angular
            // correction opens no new gap.
            w.setOrigin(pivot + quatRotate(turn, w.getOrigin() - pivot));
        }
    }
    if (locked(0)) {
        // Measured with the already turned pose. A gap of 0.5 with 0.1 allowed moves the body by
        // 0.4.
        btVector3 gap = fa.getOrigin() - (w * frameB).getOrigin();
        btScalar length = gap.length();
        if (length > j.projectionDistance_ && length > 1e-7f)
            w.setOrigin(w.getOrigin() + gap * ((length - j.projectionDistance_) / length));
    }
    body->setWorldTransform(w);
}

}  // namespace Engine
