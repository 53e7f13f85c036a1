/*
 * Moves an upright capsule on request and records what it hit and how fast it went. Move hands the
 * sweep to the physics world when the controller is in one, then derives the velocity from the
 * change in position. Changes of size go through ShapeChanged, which marks the shape as outdated.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

void CharacterController::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

btCollisionShape* CharacterController::CreateShape(Vector3 scale) const {
    float across = std::max(scale.x, scale.z);
    float r = std::max(radius_ * across, 1e-3f);
    // Bullet's capsule height leaves out the caps. Height 2 and radius 0.5 at scale 1 give a
    // straight part of 1; a height below 2 * r is clamped to 0, which leaves a sphere.
    float straight = std::max(0.0f, height_ * scale.y - 2 * r);
    return new btCapsuleShape(r, straight);
}

float CharacterController::Volume(Vector3 scale) const {
    float r = radius_ * std::max(scale.x, scale.z);
    float straight = std::max(0.0f, height_ * scale.y - 2 * r);
    return 3.14159265f * r * r * (straight + 4.0f / 3.0f * r);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    const Application* app = Application::TryOf(GetScene());
    const float dt = app ? app->DeltaTime() : 0;
    Transform& t = GetTransform();
    Vector3 before = t.Position();
    // A skipped motion also clears the flags, so IsGrounded() is false after it.
    if (motion.Magnitude() < minMoveDistance_) {
        flags_ = CollisionFlags::None;
        velocity_ = Vector3{};
        return flags_;
    }
    if (world_) {
        flags_ = world_->MoveController(*this, motion);
    } else {
        t.SetPosition(before + motion);
        flags_ = CollisionFlags::None;
    }
    // Uses the distance really covered, not the one asked for: 0.1 units in 0.02 s give 5. Without
    // an application dt is 0, and the velocity stays zero.
    velocity_ = dt > 0 ? (t.Position() - before) / dt : Vector3{};
    return flags_;
}

ENGINE_REGISTER_COMPONENT(CharacterController, CenteredCollider)
    .Property("height", &CharacterController::Height, &CharacterController::SetHeight)
    .Property("radius", &CharacterController::Radius, &CharacterController::SetRadius)
    .Property("slopeLimit", &CharacterController::SlopeLimit, &CharacterController::SetSlopeLimit)
    .Property("skinWidth", &CharacterController::SkinWidth, &CharacterController::SetSkinWidth)
    .Property("minMoveDistance", &CharacterController::MinMoveDistance,
              &CharacterController::SetMinMoveDistance);

}  // namespace Engine
