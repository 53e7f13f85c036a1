/*
 * Checks the easing curves against reference numbers, along with the rules that hold for them as a
 * group: exact end points, the allowed range, and clamping of progress outside 0 to 1. Evaluate is
 * called with a curve, a progress and, in some tests, two shape parameters whose meaning depends
 * on the curve. The reference tables pair each expected value with the entry of kTimes at the same
 * index, so changing a time means working out that column again. In-out sine gets a stricter test
 * of its relative error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

namespace Engine {
namespace {

// Points inside the range only; the values at 0 and 1 have a test of their own that allows no
// rounding.
constexpr std::array<float, 5> kTimes = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};

// One row of the table. For example, InQuad at the second time, 0.25, is 0.25 squared, or 0.0625.
struct EaseCase {
    Ease ease;
    std::array<double, 5> expected;  // worked out from the curves' closed forms, in double precision
};

// Elastic uses amplitude 1 and period 0.3 (0.45 in-out), back an overshoot of 1.70158, flash three
// flashes at full depth.
const std::vector<EaseCase> kCases = {
    {Ease::Linear, {0.1, 0.25, 0.5, 0.75, 0.9}},
    {Ease::InSine, {0.01231166, 0.07612047, 0.2928932, 0.6173166, 0.8435655}},
    {Ease::OutSine, {0.1564345, 0.3826834, 0.7071068, 0.9238795, 0.9876883}},
    {Ease::InOutSine, {0.02447174, 0.1464466, 0.5, 0.8535534, 0.9755283}},
    {Ease::InQuad, {0.01, 0.0625, 0.25, 0.5625, 0.81}},
    {Ease::OutQuad, {0.19, 0.4375, 0.75, 0.9375, 0.99}},
    {Ease::InOutQuad, {0.02, 0.125, 0.5, 0.875, 0.98}},
    {Ease::InCubic, {0.001, 0.015625, 0.125, 0.421875, 0.729}},
    {Ease::OutCubic, {0.271, 0.578125, 0.875, 0.984375, 0.999}},
    {Ease::InOutCubic, {0.004, 0.0625, 0.5, 0.9375, 0.996}},
    {Ease::InQuart, {0.0001, 0.00390625, 0.0625, 0.3164062, 0.6561}},
    {Ease::OutQuart, {0.3439, 0.6835938, 0.9375, 0.9960938, 0.9999}},
    {Ease::InOutQuart, {0.0008, 0.03125, 0.5, 0.96875, 0.9992}},
    {Ease::InQuint, {1e-05, 0.0009765625, 0.03125, 0.2373047, 0.59049}},
    {Ease::OutQuint, {0.40951, 0.7626953, 0.96875, 0.9990234, 0.99999}},
    {Ease::InOutQuint, {0.00016, 0.015625, 0.5, 0.984375, 0.99984}},
    {Ease::InExpo, {0.001953125, 0.005524272, 0.03125, 0.1767767, 0.5}},
    {Ease::OutExpo, {0.5, 0.8232233, 0.96875, 0.9944757, 0.9980469}},
    {Ease::InOutExpo, {0.001953125, 0.015625, 0.5, 0.984375, 0.9980469}},
    {Ease::InCirc, {0.005012563, 0.03175416, 0.1339746, 0.3385622, 0.5641101}},
    {Ease::OutCirc, {0.4358899, 0.6614378, 0.8660254, 0.9682458, 0.9949874}},
    {Ease::InOutCirc, {0.01010205, 0.0669873, 0.5, 0.9330127, 0.9898979}},
    {Ease::InElastic, {0.001953125, -0.005524272, -0.015625, 0.08838835, -0.25}},
    {Ease::OutElastic, {1.25, 0.9116117, 1.015625, 1.005524, 0.9980469}},
    {Ease::InOutElastic, {0.0003391566, 0.01196944, 0.5, 0.9880306, 0.9996608}},
    {Ease::InBack, {-0.01431422, -0.06413656, -0.0876975, 0.1825903, 0.591172}},
    {Ease::OutBack, {0.408828, 0.8174097, 1.087697, 1.064137, 1.014314}},
    {Ease::InOutBack, {-0.03751855, -0.09968184, 0.5, 1.099682, 1.037519}},
    {Ease::InBounce, {0.011875, 0.02734375, 0.234375, 0.5273438, 0.924375}},
    {Ease::OutBounce, {0.075625, 0.4726562, 0.765625, 0.9726562, 0.988125}},
    {Ease::InOutBounce, {0.03, 0.1171875, 0.5, 0.8828125, 0.97}},
    {Ease::Flash, {0.5, 0.75, 0.5, 0.25, 0.5}},
    {Ease::InFlash, {0.05, 0.3125, 0.75, 0.8125, 0.05}},
    {Ease::OutFlash, {0.95, 0.1875, 0.25, 0.6875, 0.95}},
    {Ease::InOutFlash, {0.1, 0.625, 0.5, 0.375, 0.9}},
    {Ease::InternalZero, {0, 0, 0, 0, 0}},
    {Ease::Custom, {0.1, 0.25, 0.5, 0.75, 0.9}},
    {Ease::Unset, {0.19, 0.4375, 0.75, 0.9375, 0.99}},  // the built-in default, out quad
};

// The tolerance of 2e-6 is absolute and leaves room for Evaluate working in float while the
// references are doubles.
TEST(Ease, EveryCurveMatchesItsReferenceValues) {
    for (const auto& c : kCases)
        for (size_t i = 0; i < kTimes.size(); ++i)
            EXPECT_NEAR(Evaluate(c.ease, kTimes[i]), c.expected[i], 2e-6)
                << EaseName(c.ease) << " at t = " << kTimes[i];
}

TEST(Ease, EveryNumberStartsAtExactlyZeroAndEndsAtExactlyOne) {
    // Goes through the enum by number, 0 to 37, which is as many values as kCases has rows. A
    // curve added beyond that needs both this bound and the one in the next test raised.
    for (int n = 0; n <= 37; ++n) {
        Ease e = static_cast<Ease>(n);
        // Compared without tolerance, so a tween lands exactly on its end values. This holds even
        // for InternalZero, which is 0 at the times in the table but must still be 1 at the end.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        // Also with parameters that move the interior around.
        EXPECT_EQ(Evaluate(e, 0.0f, 2.5f, 0.7f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f, 2.5f, 0.7f), 1.0f) << EaseName(e);
    }
}

TEST(Ease, OnlyElasticAndBackLeaveTheUnitRange) {
    for (int n = 0; n <= 37; ++n) {
        Ease e = static_cast<Ease>(n);
        // Relies on the order of the enum: whatever stands between InElastic and InOutBack is
        // excused from the range check, so a new curve placed there would be excused too.
        const bool overshoots = (e >= Ease::InElastic && e <= Ease::InOutBack);
        // Samples from 0.005 to 0.995 in steps of 0.005; the end points are covered by the test
        // above.
        for (int i = 1; i < 200; ++i) {
            float v = Evaluate(e, static_cast<float>(i) / 200);
            if (!overshoots) {
                ASSERT_GE(v, 0.0f) << EaseName(e);
                ASSERT_LE(v, 1.0f) << EaseName(e);
            }
        }
    }
}

struct ParameterCase {
    Ease ease;
    // The first parameter is the amplitude for elastic, the overshoot for back and the number of
    // flashes for flash. The second is the period for elastic and the fading power for flash. With
    // an overshoot of 3, OutBack at 0.5 is 1 + 0.25 x (3 - 4 x 0.5) = 1.25.
    float amplitudeOrOvershoot, period;
    std::array<double, 5> expected;
};

TEST(Ease, ParametersShapeElasticBackAndFlash) {
    const std::vector<ParameterCase> cases = {
        {Ease::OutElastic, 2, 0.5f, {1.669131, 1.176777, 0.96875, 1.005524, 0.9961791}},
        {Ease::OutBack, 3, Eases::kDefault, {0.514, 1, 1.25, 1.125, 1.026}},
        // Two flashes; a positive power makes the dip fade, a negative one makes it grow.
        {Ease::Flash, 2, 1, {0.28, 0.625, 0.5, 0.625, 0.88}},
        {Ease::Flash, 2, -1, {0.12, 0.375, 0.5, 0.375, 0.72}},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < kTimes.size(); ++i)
            EXPECT_NEAR(Evaluate(c.ease, kTimes[i], c.amplitudeOrOvershoot, c.period), c.expected[i], 2e-6)
                << EaseName(c.ease) << " at t = " << kTimes[i];
}

// In-out sine is the usual ease of many tweens at once, so it has a polynomial of its own: it must
// follow sin^2(pi t / 2) closely in relative terms, small values near the start included.
TEST(Ease, InOutSineKeepsItsRelativePrecisionFromTheStartToTheEnd) {
    double worst = 0;
    // Steps grow by 1 percent up to 0.001, so that each power of ten near the start gets a similar
    // number of samples, and are a fixed 0.0001 from there on.
    for (float t = 1e-6f; t < 1; t = t < 1e-3f ? t * 1.01f : t + 1e-4f) {
        const double exact = std::pow(std::sin(1.5707963267948966 * static_cast<double>(t)), 2);
        const float v = Evaluate(Ease::InOutSine, t);
        ASSERT_LE(v, 1.0f) << t;
        // Dividing by the exact value is what makes the start count. At t = 1e-6 the curve is
        // about 2.5e-12, so an absolute tolerance like the one above would accept a plain 0 there.
        worst = std::fmax(worst, std::fabs(v - exact) / exact);
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(Ease, ProgressOutsideTheUnitRangeIsClamped) {
    // These two curves overshoot, so following their formulas past the ends would not give a clean
    // 0 or 1. The progress has to be limited before the curve is applied.
    EXPECT_EQ(Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(Ease::InElastic, 1.5f), 1.0f);
}

}  // namespace
}  // namespace Engine
