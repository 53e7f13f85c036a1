/*
 * Starts one-shot punch and shake tweens on a transform, using the values in TweenSettings. The
 * public methods pick a preset or a fraction, and the private Punch, Shake and PunchPart check the
 * target and build the tween. Nothing is stored here, so the returned handle is the caller's means
 * of stopping an effect.
 */
#include "src/animation/TweenSugar.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "src/animation/TweenSettings.h"

namespace Zub::Utilities {

using Animations::TweenSettings;

// The settings are looked up on each call, so a changed preset applies from the next punch.
Engine::TweenHandle TweenSugar::PunchUI(Engine::Transform* target) {
    return Punch(target, TweenSettings::Current().UIPunch);
}

Engine::TweenHandle TweenSugar::PunchGameplay(Engine::Transform* target) {
    return Punch(target, TweenSettings::Current().GameplayPunch);
}

Engine::TweenHandle TweenSugar::PunchHalf(Engine::Transform* target) { return PunchPart(target, 0.5f); }
Engine::TweenHandle TweenSugar::PunchQuarter(Engine::Transform* target) { return PunchPart(target, 0.25f); }

Engine::TweenHandle TweenSugar::ShakeUI(Engine::Transform* target) {
    return Shake(target, TweenSettings::Current().UIShake);
}

Engine::TweenHandle TweenSugar::ShakeGameplay(Engine::Transform* target) {
    return Shake(target, TweenSettings::Current().GameplayShake);
}

void TweenSugar::RestartTween(Engine::SceneObject* target, const std::string& id) {
    if (!Engine::IsAlive(target)) return;
    // Every tween animation component on the object gets the id, so several can restart at once.
    for (Engine::TweenAnimation* animation : target->GetComponents<Engine::TweenAnimation>())
        animation->RestartById(id);
}

Engine::TweenHandle TweenSugar::Punch(Engine::Transform* target, const Animations::PunchData& data) {
    if (!Engine::IsAlive(target)) return {};
    // One amplitude serves all three axes, whatever the target's size: 0.2 punches by (0.2, 0.2,
    // 0.2).
    const float a = data.amplitude;
    return Engine::Tweens::PunchScale(*target, {a, a, a}, data.duration, data.vibrato, data.elasticity)
        .SetEase(data.ease);
}

Engine::TweenHandle TweenSugar::Shake(Engine::Transform* target, const Animations::ShakeData& data) {
    if (!Engine::IsAlive(target)) return {};
    return Engine::Tweens::ShakePosition(*target, data.amplitude, data.duration, data.vibrato,
                                         data.randomness, false, true)
        .SetEase(data.ease);
}

Engine::TweenHandle TweenSugar::PunchPart(Engine::Transform* target, float part) {
    if (!Engine::IsAlive(target)) return {};
    const Animations::PunchData& data = TweenSettings::Current().GameplayPunch;
    return Engine::Tweens::PunchScale(*target, target->LocalScale() * part, data.duration, data.vibrato,
                                      data.elasticity)
        .SetEase(data.ease);
}

}  // namespace Zub::Utilities
