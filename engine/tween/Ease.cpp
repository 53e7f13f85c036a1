/*
 * Maps linear progress t to eased progress and gives each ease its name. Evaluate settles the end
 * points first, sends simple eases to EvaluateSimple and the others to the curve helpers here,
 * which therefore see t strictly between 0 and 1. The parameters a and p change meaning with the
 * family: amplitude and period for elastic, overshoot for back, count and power for flash. Results
 * may leave the range 0 to 1 on the way.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/data/Register.h"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// NaN stands for a parameter that was not given, so zero and negative values still count as real
// choices.
float Pick(float value, float fallback) { return std::isnan(value) ? fallback : value; }

using Eases::PowIn;
using Eases::PowInOut;
using Eases::PowOut;

float BounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    // Four parabolas of equal steepness, each moved to its own lowest point. They meet at 1: at t
    // = 1/d the first gives k / (d * d) = 7.5625 / 7.5625 = 1, and the second starts there with
    // 0.25 + 0.75.
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    // At t = 1 this leaves 0.125 / d, whose square times k is 0.015625, so the curve ends on
    // exactly 1 in theory.
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// Elastic oscillation shared by the three forms; `s` shifts the sine so that it starts at zero.
float ElasticPhase(float amplitude, float period) {
    // Equals the formula below at amplitude 1, where asin(1) is a quarter turn. Smaller amplitudes
    // would push the asin argument above 1 and give NaN. Amplitude 2 gives period / 12.
    if (amplitude <= 1) return period / 4;
    return period / kTwoPi * std::asin(1 / amplitude);
}

float ElasticIn(float t, float a, float p) {
    a = std::fmax(a, 1.0f);
    float s = ElasticPhase(a, p);
    float u = t - 1;
    // At t = 1 the sine is -1/a, so the product comes to 1. Near t = 0 the factor is about 2^-10,
    // a small remainder that Evaluate hides by returning 0 there.
    return -(a * std::exp2(10 * u) * std::sin((u - s) * kTwoPi / p));
}
float ElasticOut(float t, float a, float p) {
    a = std::fmax(a, 1.0f);
    float s = ElasticPhase(a, p);
    // The same swing run from the other end: at t = 0 the sine term is -1, which the added 1
    // cancels.
    return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}
float ElasticInOut(float t, float a, float p) {
    a = std::fmax(a, 1.0f);
    float s = ElasticPhase(a, p);
    // Runs from -1 to 1, with a half-height swing on each side. Both branches give 0.5 at u = 0,
    // so there is no jump in the middle.
    float u = 2 * t - 1;
    if (u < 0) return -0.5f * a * std::exp2(10 * u) * std::sin((u - s) * kTwoPi / p);
    return 0.5f * a * std::exp2(-10 * u) * std::sin((u - s) * kTwoPi / p) + 1;
}

// Negative while t < s / (s + 1), which makes the pull back before the start. With s = 2 and t =
// 0.5 it gives 0.25 * (1.5 - 2) = -0.125.
float BackIn(float t, float s) { return t * t * ((s + 1) * t - s); }
float BackOut(float t, float s) {
    float u = t - 1;
    // BackIn turned about the centre, 1 - BackIn(1 - t): with s = 2 and t = 0.5 it gives 1.125.
    return u * u * ((s + 1) * u + s) + 1;
}
float BackInOut(float t, float s) {
    s *= 1.525f;
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
    // Moves the second half to -1..0. Both halves give 0.5 where they meet, whatever s is.
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

// A triangle wave that reaches 1 `count` times (the last at w = 1), blended with the warped time
// w itself by the depth of the dips.
float FlashCurve(float t, float w, float count, float power) {
    int flashes = static_cast<int>(std::lround(count));
    if (flashes < 1) flashes = 1;
    // Each flash rises and all but the last fall again: 3 flashes make 5 segments, with peaks at w
    // = 0.2, 0.6 and 1.
    int segments = 2 * flashes - 1;
    float s = w * static_cast<float>(segments);
    int i = static_cast<int>(s);
    // Keeps w = 1 in the last rising segment, where u and the wave are both 1.
    if (i > segments - 1) i = segments - 1;
    float u = s - static_cast<float>(i);
    float wave = (i % 2 == 0) ? u : 1 - u;
    // Depth 1 shows the bare wave and 0 shows w alone. Positive powers make the dips fade with
    // time, negative ones make them grow, and 0 keeps them full. With 3 flashes and t = w = 0.4
    // the wave is 0; power 1 gives depth 0.6 and a result of 0.4 - 0.4 * 0.6 = 0.16.
    float depth = power >= 0 ? std::pow(1 - t, power) : std::pow(t, -power);
    return w + (wave - w) * depth;
}

}  // namespace

float Evaluate(Ease ease, float t, float a, float p) {
    if (ease == Ease::Unset) ease = Eases::kBuiltInDefault;
    // Written as a negation so that a NaN time also yields 0. Together with the next check it
    // makes the end values exact for every ease.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    if (IsSimple(ease)) return EvaluateSimple(ease, t);
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
        // This function has no curve to call for a custom ease, so it gives plain linear progress.
        case Ease::Custom:
            return t;
        case Ease::InElastic:
            return ElasticIn(t, Pick(a, Eases::kElasticAmplitude), Pick(p, Eases::kElasticPeriod));
        case Ease::OutElastic:
            return ElasticOut(t, Pick(a, Eases::kElasticAmplitude), Pick(p, Eases::kElasticPeriod));
        case Ease::InOutElastic:
            // The combined form has its own default period, unlike the two single ones.
            return ElasticInOut(t, Pick(a, Eases::kElasticAmplitude), Pick(p, Eases::kElasticInOutPeriod));
        case Ease::InBack:
            return BackIn(t, Pick(a, Eases::kBackOvershoot));
        case Ease::OutBack:
            return BackOut(t, Pick(a, Eases::kBackOvershoot));
        case Ease::InOutBack:
            return BackInOut(t, Pick(a, Eases::kBackOvershoot));
        case Ease::InBounce:
            return 1 - BounceOut(1 - t);
        case Ease::OutBounce:
            return BounceOut(t);
        case Ease::InOutBounce:
            // Each half is a whole bounce at half scale. At t = 0.25, BounceOut(0.5) is 0.765625
            // and the result about 0.117; both halves meet at 0.5.
            if (t < 0.5f) return 0.5f * (1 - BounceOut(1 - 2 * t));
            return 0.5f * (1 + BounceOut(2 * t - 1));
        case Ease::Flash:
            return FlashCurve(t, t, Pick(a, Eases::kFlashCount), Pick(p, Eases::kFlashPower));
        case Ease::InFlash:
            // Only the wave's time is warped; the depth of the dips still follows the plain t.
            return FlashCurve(t, PowIn(t, 2), Pick(a, Eases::kFlashCount), Pick(p, Eases::kFlashPower));
        case Ease::OutFlash:
            return FlashCurve(t, PowOut(t, 2), Pick(a, Eases::kFlashCount), Pick(p, Eases::kFlashPower));
        case Ease::InOutFlash:
            return FlashCurve(t, PowInOut(t, 2), Pick(a, Eases::kFlashCount), Pick(p, Eases::kFlashPower));
        default:
            break;
    }
    return t;
}

const char* EaseName(Ease ease) {
    // Returns string literals, so the caller frees nothing. A value outside the enum's names ends
    // at "?".
    switch (ease) {
        case Ease::Unset:
            return "Unset";
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::Flash:
            return "Flash";
        case Ease::InFlash:
            return "InFlash";
        case Ease::OutFlash:
            return "OutFlash";
        case Ease::InOutFlash:
            return "InOutFlash";
        case Ease::InternalZero:
            return "InternalZero";
        case Ease::Custom:
            return "Custom";
    }
    return "?";
}

// Spells the names just as EaseName does; a new ease has to be added to both lists to keep them in
// step.
ENGINE_REGISTER_ENUM(Ease, {"Unset", Ease::Unset}, {"Linear", Ease::Linear}, {"InSine", Ease::InSine},
                     {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},
                     {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
                     {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
                     {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
                     {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
                     {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
                     {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo}, {"InCirc", Ease::InCirc},
                     {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
                     {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
                     {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack},
                     {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack}, {"InBounce", Ease::InBounce},
                     {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
                     {"Flash", Ease::Flash}, {"InFlash", Ease::InFlash}, {"OutFlash", Ease::OutFlash},
                     {"InOutFlash", Ease::InOutFlash}, {"InternalZero", Ease::InternalZero},
                     {"Custom", Ease::Custom});

}  // namespace Engine
