#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "src/ai/AIState.h"

namespace Engine {
class CharacterController;
class Rigidbody;
}  // namespace Engine

namespace Zub::AI::Hunter {

// Turns the agent toward (direction 1) or away from (-1) a target on the ground plane and runs
// forward at a speed drawn from a range on entering.
class MoveTowardsTargetState : public AIState {
public:
    using TargetFunc = std::function<Engine::Transform*()>;

    MoveTowardsTargetState(Engine::Transform& transform, Engine::CharacterController& cc,
                           TargetFunc getNearestTarget, Engine::Vector2 runSpeedRange, int direction,
                           std::string commentary);
    MoveTowardsTargetState(Engine::Transform& transform, Engine::Rigidbody& rb, TargetFunc getNearestTarget,
                           Engine::Vector2 runSpeedRange, int direction);

    void OnEnter() override;
    void Tick() override;
    void OnExit() override;

    Engine::Transform* Target() const { return _target.Get(); }
    float RunSpeed() const { return _runSpeed; }

protected:
    Engine::Vector3 Velocity() const;
    // A controller moves by it this frame and falls at gravity's speed; a body takes it as its velocity.
    void SetVelocity(Engine::Vector3 v);
    void FaceTarget();

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::CharacterController> _cc;
    Engine::Ref<Engine::Rigidbody> _rb;
    TargetFunc _getNearestTarget;
    Engine::Vector2 _runSpeedRange;
    int _direction = 1;
    Engine::Ref<Engine::Transform> _target;
    float _runSpeed = 0;
};

}  // namespace Zub::AI::Hunter
