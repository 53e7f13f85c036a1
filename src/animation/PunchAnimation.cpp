/*
 * Builds a scale punch after ending the previous one and restoring the remembered scale. That
 * scale is captured on the first call only, so a size set elsewhere later is overwritten by the
 * next punch.
 */
#include "src/animation/PunchAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/animation/TweenSugar.h"

namespace Zub {

Engine::TweenHandle PunchAnimation::CreateTween() {
    // Stopped first, so that the old punch does not write over the scale restored below.
    _lastPunch.Kill(false);
    // A punch cut short leaves the object swollen; every new one starts from the true size.
    if (!_originalScale) _originalScale = GetTransform().LocalScale();
    GetTransform().SetLocalScale(*_originalScale);
    Engine::Transform& t = *Target();
    if (_isPunchUI) {
        _lastPunch = Utilities::TweenSugar::PunchUI(&t);
    } else {
        const float s = CalculatedTo();
        _lastPunch = Engine::Tweens::PunchScale(t, {s, s, s}, CalculatedDuration(), _vibratio, _elasity);
    }
    return _lastPunch;
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::PunchAnimation, Zub::Animations::DAnimation)
    .Field("_isPunchUI", &Zub::PunchAnimation::_isPunchUI)
    .Field("_vibratio", &Zub::PunchAnimation::_vibratio)
    .Field("_elasity", &Zub::PunchAnimation::_elasity);
