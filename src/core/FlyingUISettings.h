#pragma once
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace Zub::Utils {

// How the coins of a stream fly and when their money arrives; the values are asset data.
struct FlyingUISettings {
    // Real seconds before a stream of n coins adds n to the money.
    float updateMoneyDbDelay = 0;
    float startScale = 0;
    float endScale = 0;
    float animationsDuration = 0;
    Engine::Ease animationEase = Engine::Ease::Unset;
    Engine::Vector2 rainAmplitude{0, 0};
    Engine::Vector2 claimCount{0, 0};
};

}  // namespace Zub::Utils
