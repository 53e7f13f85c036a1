/*
 * Steers an agent relative to a target through either a character controller or a rigid body,
 * depending on the constructor used. Entering the state picks the target and the speed. Each tick
 * then turns the transform first and derives the velocity from its new forward direction, so the
 * turn has to precede the move. SetVelocity hides which of the two movers is present.
 */
#include "src/ai/MoveTowardsTargetState.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::AI::Hunter {

MoveTowardsTargetState::MoveTowardsTargetState(Engine::Transform& transform, Engine::CharacterController& cc,
                                               TargetFunc getNearestTarget, Engine::Vector2 runSpeedRange,
                                               int direction, std::string commentary)
    : _transform(&transform),
      _cc(&cc),
      _getNearestTarget(std::move(getNearestTarget)),
      _runSpeedRange(runSpeedRange),
      _direction(direction) {
    SetCommentary(std::move(commentary));
}

MoveTowardsTargetState::MoveTowardsTargetState(Engine::Transform& transform, Engine::Rigidbody& rb,
                                               TargetFunc getNearestTarget, Engine::Vector2 runSpeedRange,
                                               int direction)
    : _transform(&transform),
      _rb(&rb),
      _getNearestTarget(std::move(getNearestTarget)),
      _runSpeedRange(runSpeedRange),
      _direction(direction) {}

void MoveTowardsTargetState::OnEnter() {
    _target = _getNearestTarget ? _getNearestTarget() : nullptr;
    _runSpeed = Utilities::DMath::RandomFloat(_runSpeedRange);
}

void MoveTowardsTargetState::Tick() {
    // Searches again only while no target is held, so a closer candidate that appears later does
    // not replace the current one. Each search also draws a new speed.
    if (!_target) OnEnter();
    if (!_target) return;
    FaceTarget();
    if (Engine::Transform* t = _transform.Get()) SetVelocity(t->Forward() * _runSpeed);
}

// With a controller, zero velocity still makes one last step by gravity; a body is given zero
// velocity.
void MoveTowardsTargetState::OnExit() { SetVelocity({}); }

void MoveTowardsTargetState::FaceTarget() {
    Engine::Transform* self = _transform.Get();
    Engine::Transform* target = _target.Get();
    if (!self || !target) return;
    Engine::Vector3 delta = target->Position() - self->Position();
    // The distance is measured in three dimensions, before flattening, because no usable direction
    // exists this close to the target.
    if (target == self || delta.Magnitude() < 0.01f) throw std::logic_error("Face to yourself!");
    Engine::Vector3 forward = delta * static_cast<float>(_direction);
    forward.y = 0;
    // A target straight above or below leaves a zero vector after flattening, which gives no
    // heading, so the old rotation stays.
    if (forward.SqrMagnitude() > 0) self->SetRotation(Engine::Quaternion::LookRotation(forward));
}

Engine::Vector3 MoveTowardsTargetState::Velocity() const {
    if (auto* cc = _cc.Get()) return cc->Velocity();
    if (auto* rb = _rb.Get()) return rb->Velocity();
    return {};
}

void MoveTowardsTargetState::SetVelocity(Engine::Vector3 v) {
    if (auto* cc = _cc.Get()) {
        Engine::Application& app = Utilities::AppOf(*cc);
        // Move gets a displacement: 5 units per second over a 0.02 s frame is 0.1 units. Gravity
        // is added as a constant velocity, so a fall does not speed up.
        cc->Move((v + app.Get<Engine::PhysicsWorld>().Gravity()) * app.DeltaTime());
    } else if (auto* rb = _rb.Get()) {
        rb->SetVelocity(v);
    }
}

}  // namespace Zub::AI::Hunter
