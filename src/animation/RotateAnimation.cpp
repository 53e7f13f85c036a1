/*
 * Builds a local or world rotation tween towards Euler angles. The angles come from SetEndPoint
 * when it has been called, and are otherwise worked out anew for each tween.
 */
#include "src/animation/RotateAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/DMath.h"

namespace Zub::Animations {

// Takes effect at the next CreateTween, and from then on the authored axis, end points and
// randomness are ignored.
DAnimation* RotateAnimation::SetEndPoint(Engine::Vector3 endPoint) {
    _calculatedDestination = endPoint;
    isEndPointMode = true;
    _isCustomDestination = true;
    return this;
}

Engine::TweenHandle RotateAnimation::CreateTween() {
    if (!_isCustomDestination) {
        float v = CalculatedTo();
        // An end value of 90 on the Z axis gives (0, 0, 90).
        Engine::Vector3 d{_axis == Common::Axis::X ? v : 0, _axis == Common::Axis::Y ? v : 0,
                          _axis == Common::Axis::Z ? v : 0};
        if (isEndPointMode) d = _endPoint;
        // Comes last, so randomness wins over both the end point and the axis value.
        if (isRandomnessSupported) d = Utilities::DMath::RandomPointInsideBox(_endPoint, _endPoint2);
        _calculatedDestination = d;
    }
    Engine::Transform& t = *Target();
    const auto mode = Engine::RotateMode::FastBeyond360;
    return _isLocal ? Engine::Tweens::LocalRotate(t, *_calculatedDestination, CalculatedDuration(), mode)
                    : Engine::Tweens::Rotate(t, *_calculatedDestination, CalculatedDuration(), mode);
}

}  // namespace Zub::Animations

using Zub::Animations::RotateAnimation;

ENGINE_REGISTER_COMPONENT(Zub::Animations::RotateAnimation, Zub::Animations::DAnimation)
    .Field("_axis", &RotateAnimation::_axis)
    .Field("_endPoint", &RotateAnimation::_endPoint)
    .Field("_endPoint2", &RotateAnimation::_endPoint2)
    .Field("isEndPointMode", &RotateAnimation::isEndPointMode);
