/*
 * Builds a jump tween from an end point, an arc height and an arc count, each either fixed or
 * drawn from a range. A point given through SetEndPoint replaces the authored one and switches off
 * the random box.
 */
#include "src/animation/JumpAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/DMath.h"

namespace Zub {

using Utilities::DMath;

Animations::DAnimation* JumpAnimation::SetEndPoint(Engine::Vector3 endPoint) {
    _endPoint = endPoint;
    _isCustomEndPoint = true;
    // Runs after both fields are set, so whatever it rebuilds reads the new point.
    ReInit(false);
    return this;
}

Engine::TweenHandle JumpAnimation::CreateTween() {
    // A custom point turns off only this draw; height and arcs still come from their ranges.
    const Engine::Vector3 end = !_isCustomEndPoint && isRandomnessSupported
                                    ? DMath::RandomPointInsideBox(_endPoint, _endPoint2)
                                    : _endPoint;
    // A fixed value becomes a range with equal ends, so power 2 is passed as (2, 2).
    const float height = DMath::RandomFloat(isRandomnessSupported ? _power : Engine::Vector2{power, power});
    const int arcs = DMath::RandomInt(
        isRandomnessSupported ? _steps
                              : Engine::Vector2{static_cast<float>(steps), static_cast<float>(steps)});
    Engine::Transform& t = *Target();
    return _isLocal ? Engine::Tweens::LocalJump(t, end, height, arcs, CalculatedDuration())
                    : Engine::Tweens::Jump(t, end, height, arcs, CalculatedDuration());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::JumpAnimation, Zub::Animations::DAnimation)
    .Field("power", &Zub::JumpAnimation::power)
    .Field("_power", &Zub::JumpAnimation::_power)
    .Field("steps", &Zub::JumpAnimation::steps)
    .Field("_steps", &Zub::JumpAnimation::_steps)
    .Field("_endPoint", &Zub::JumpAnimation::_endPoint)
    .Field("_endPoint2", &Zub::JumpAnimation::_endPoint2);
