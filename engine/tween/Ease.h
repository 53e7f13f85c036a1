#pragma once
#include <cstdint>
#include <limits>

namespace Engine {

// Easing curves by number; the numbers are stored in scene and settings data, so never reorder.
enum class Ease : uint8_t {
    Unset = 0,  // a tween with this ease takes the library's default ease
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    InternalZero = 36,  // holds 0 until the very end, then 1: zero-length tweens
    Custom = 37,        // shaped by a designer's curve on the tween
};

namespace Eases {
// Stands for "the ease's own default" in the parameters below.
inline constexpr float kDefault = std::numeric_limits<float>::quiet_NaN();
// Used when Ease::Unset is evaluated outside a tween.
inline constexpr Ease kBuiltInDefault = Ease::OutQuad;
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;        // in and out
inline constexpr float kElasticInOutPeriod = 0.45f;  // in-out
inline constexpr float kFlashCount = 3.0f;
inline constexpr float kFlashPower = 0.0f;
}  // namespace Eases

// Eased progress for linear progress t in [0, 1]. 0 maps to exactly 0 and 1 to exactly 1; only
// elastic and back leave [0, 1] on the way.
//  - Elastic: `amplitudeOrOvershoot` is the amplitude (below 1 counts as 1), `period` the period
//    as a fraction of the tween.
//  - Back: `amplitudeOrOvershoot` is the overshoot.
//  - Flash family: `amplitudeOrOvershoot` is the number of flashes (how many times the value
//    reaches the end, the last one at t = 1), `period` the power: 0 keeps every dip back to the
//    start full depth, a positive power makes the dips fade towards the end, a negative one makes
//    them grow from nothing. In, out and in-out bunch the flashes towards the end, the start or
//    both ends.
//  - Custom without a curve is linear (the curve lives on the tween).
float Evaluate(Ease ease, float t, float amplitudeOrOvershoot = Eases::kDefault,
               float period = Eases::kDefault);

const char* EaseName(Ease ease);

}  // namespace Engine
