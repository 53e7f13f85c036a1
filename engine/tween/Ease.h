#pragma once
#include <cmath>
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

// Whether an ease has no parameters and no curve, so that EvaluateSimple serves it.
constexpr bool IsSimple(Ease ease) { return ease <= Ease::InOutCirc || ease == Ease::InternalZero; }

namespace Eases {
// sin(x) for |x| <= pi/2 to float precision, as a polynomial: a frame of many tweens should not
// wait on the maths library.
[[gnu::always_inline]] inline float SinQuarter(float x) {
    const float x2 = x * x;
    float r = -2.5052108e-08f;
    r = r * x2 + 2.7557319e-06f;
    r = r * x2 - 1.9841270e-04f;
    r = r * x2 + 8.3333333e-03f;
    r = r * x2 - 1.6666667e-01f;
    return x + x * x2 * r;
}
// In-out sine, sin^2(pi t / 2) for t in [0, 1], as t^2 times a polynomial in t^2 (relative error
// below 3e-7 everywhere, so small values near the start keep their precision; the sine and
// square form cost more and 0.5 (1 - cos) loses the start to cancellation).
[[gnu::always_inline]] inline float InOutSine(float t) {
    const float u = t * t;
    float r = -8.145024e-04f;
    r = r * u + 1.2731549e-02f;
    r = r * u - 1.1757247e-01f;
    r = r * u + 6.6760824e-01f;
    r = r * u - 2.0293539e+00f;
    r = r * u + 2.4674011e+00f;
    const float v = u * r;
    return v < 1 ? v : 1;  // the last few floats below 1 round over it
}
inline float PowIn(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
inline float PowOut(float t, int n) { return 1 - PowIn(1 - t, n); }
inline float PowInOut(float t, int n) { return t < 0.5f ? PowIn(2 * t, n) / 2 : 1 - PowIn(2 - 2 * t, n) / 2; }
}  // namespace Eases

// The simple eases, inline for the tween step; Evaluate gives the same values for them. Any other
// ease comes back linear.
[[gnu::always_inline]] inline float EvaluateSimple(Ease ease, float t) {
    constexpr float kHalfPi = 1.57079632679489662f;
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::InSine:
            return 1 - Eases::SinQuarter((1 - t) * kHalfPi);
        case Ease::OutSine:
            return Eases::SinQuarter(t * kHalfPi);
        case Ease::InOutSine:
            return Eases::InOutSine(t);
        case Ease::InQuad:
            return Eases::PowIn(t, 2);
        case Ease::OutQuad:
            return Eases::PowOut(t, 2);
        case Ease::InOutQuad:
            return Eases::PowInOut(t, 2);
        case Ease::InCubic:
            return Eases::PowIn(t, 3);
        case Ease::OutCubic:
            return Eases::PowOut(t, 3);
        case Ease::InOutCubic:
            return Eases::PowInOut(t, 3);
        case Ease::InQuart:
            return Eases::PowIn(t, 4);
        case Ease::OutQuart:
            return Eases::PowOut(t, 4);
        case Ease::InOutQuart:
            return Eases::PowInOut(t, 4);
        case Ease::InQuint:
            return Eases::PowIn(t, 5);
        case Ease::OutQuint:
            return Eases::PowOut(t, 5);
        case Ease::InOutQuint:
            return Eases::PowInOut(t, 5);
        case Ease::InExpo:
            return std::exp2(10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(10 - 20 * t);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc: {
            float u = 2 * t;
            if (u < 1) return 0.5f * (1 - std::sqrt(1 - u * u));
            u -= 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InternalZero:
            return 0;
        default:
            return t;
    }
}

}  // namespace Engine
