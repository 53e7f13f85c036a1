#pragma once
#include "src/animation/TweenData.h"
#include "src/core/SingletonData.h"

namespace Zub::Animations {

// The stock punches and shakes, and the grace period before an animated object is removed.
class TweenSettings : public Core::SingletonData<TweenSettings> {
public:
    // Seconds added to an animation's duration before its object is destroyed.
    float killDelay = 0.05f;
    PunchData UIPunch = Punch(0.3f, 0.2f, Engine::Ease::InOutSine, 8, 1);
    PunchData GameplayPunch = Punch(0.2f, 0.2f, Engine::Ease::OutQuad, 10, 1);
    ShakeData UIShake;
    ShakeData GameplayShake;

    // The loaded asset, or the construction values while the project has none.
    static const TweenSettings& Current();

private:
    static PunchData Punch(float duration, float amplitude, Engine::Ease ease, int vibrato,
                           float elasticity) {
        PunchData p;
        p.duration = duration;
        p.amplitude = amplitude;
        p.ease = ease;
        p.vibrato = vibrato;
        p.elasticity = elasticity;
        return p;
    }
};

}  // namespace Zub::Animations
