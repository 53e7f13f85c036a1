/*
 * Works out where the target should move and builds the local or world tween for it. The
 * destination is cached in an optional that Destination fills, CreateTween clears and SetEndPoint
 * pins for good.
 */
#include "src/animation/MovementAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/DMath.h"

namespace Zub::Animations {

Engine::Vector3 MovementAnimation::Destination() {
    // Returning the cached value keeps a random point the same across calls until the cache is
    // cleared.
    if (_calculatedDestination) return *_calculatedDestination;
    Engine::Vector3 d;
    if (isEndPointModee) {
        d = isRandomnessSupported ? Utilities::DMath::RandomPointInsideBox(_endPoint, _endPoint2) : _endPoint;
    } else {
        float v = CalculatedTo();
        // An end value of 5 on the Y axis gives (0, 5, 0).
        d = {_axis == Common::Axis::X ? v : 0, _axis == Common::Axis::Y ? v : 0,
             _axis == Common::Axis::Z ? v : 0};
    }
    _calculatedDestination = d;
    return d;
}

// Nothing is rebuilt here; the new point is used by the next CreateTween.
DAnimation* MovementAnimation::SetEndPoint(Engine::Vector3 endPoint) {
    _calculatedDestination = endPoint;
    isEndPointModee = true;
    _isCustomDestination = true;
    return this;
}

Engine::TweenHandle MovementAnimation::CreateTween() {
    // Clearing the cache makes Destination work the point out again for this tween; a custom point
    // is kept.
    if (!_isCustomDestination) _calculatedDestination.reset();
    Engine::Transform& t = *Target();
    const Engine::Vector3 d = Destination();
    return _isLocal ? Engine::Tweens::LocalMove(t, d, CalculatedDuration())
                    : Engine::Tweens::Move(t, d, CalculatedDuration());
}

void MovementAnimation::OnBeforeFirstPlayAndInit() {
    if (!_isHalf) return;
    Engine::Transform& t = *Target();
    const Engine::Vector3 d = Destination();
    if (_isLocal) {
        // The destination is treated as an offset: a target at x 10 with a destination of 3 starts
        // from 7.
        t.SetLocalPosition(t.LocalPosition() - d);
    } else {
        t.SetPosition(t.Position() - d);
    }
    _calculatedDestination = d * 2;
    CachedDuration() = CalculatedDuration() * 2;
}

}  // namespace Zub::Animations

using Zub::Animations::MovementAnimation;

ENGINE_REGISTER_COMPONENT(Zub::Animations::MovementAnimation, Zub::Animations::DAnimation)
    .Field("_axis", &MovementAnimation::_axis)
    .Field("_endPoint", &MovementAnimation::_endPoint)
    .Field("_endPoint2", &MovementAnimation::_endPoint2)
    .Field("_isHalf", &MovementAnimation::_isHalf)
    .Field("_recalculateEveryLoop", &MovementAnimation::_recalculateEveryLoop)
    .Field("isEndPointModee", &MovementAnimation::isEndPointModee);
