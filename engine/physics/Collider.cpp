/*
 * Ties a collider's lifetime and edits to the physics world it belongs to. Enabling adds it, and
 * disabling or destroying removes it. Edits are passed on only while it has a world, and queries
 * sync the transforms first so that they do not answer from outdated poses.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

Collider::~Collider() {
    // Must come before the delete, so that the world lets go of the collider while its shape still
    // exists.
    if (world_) world_->Remove(*this);
    delete shape_;
}

void Collider::OnEnable() { PhysicsWorld::Of(*this).Add(*this); }

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->ColliderChanged(*this);
}

void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (world_) world_->SyncTransforms();
    return body_;
}

bool Collider::GetBounds(Vector3& min, Vector3& max) const {
    if (!world_) return false;
    // The shape is tested only after the sync. On a false return, min and max are left untouched.
    world_->SyncTransforms();
    if (!shape_) return false;
    btTransform pose;
    world_->ShapeTransform(*this, pose);
    btVector3 lo, hi;
    shape_->getAabb(pose, lo, hi);
    min = detail::FromBt(lo);
    max = detail::FromBt(hi);
    return true;
}

void CenteredCollider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

ENGINE_REGISTER_TYPE(Collider, Behaviour)
    .Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger)
    .Property("material", &Collider::Material, &Collider::SetMaterial);

ENGINE_REGISTER_TYPE(CenteredCollider, Collider)
    .Property("center", &CenteredCollider::Center, &CenteredCollider::SetCenter);

}  // namespace Engine
