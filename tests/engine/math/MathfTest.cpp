/*
 * Checks Mathf's rounding, clamping, interpolation, angle and wrapping functions, then SmoothDamp
 * for floats and Vector3. The simple functions are driven by tables of inputs and expected
 * results. The SmoothDamp tests mostly simulate frames: the returned position and the velocity,
 * which is updated through a reference, go back into the next call. They check that the value
 * approaches its target without passing it, lands on it exactly and respects the speed limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/Mathf.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using namespace MathTest;

struct RoundCase {
    float in;
    float out;
};

TEST(MathfRound, HalvesGoToTheEvenNeighbour) {
    // Halves go to the even side, so 2.5 gives 2 and 3.5 gives 4. For 0.49999997 the usual trick
    // of adding 0.5 and taking the floor fails, because the float sum rounds up to 1. 8388607.5
    // sits just below 2^23, beyond which floats have no fractions left.
    const std::vector<RoundCase> cases = {
        {0, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {4.5f, 4},
        {10.5f, 10},
        {11.5f, 12},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-3.5f, -4},
        {2.4f, 2},
        {2.6f, 3},
        {-2.4f, -2},
        {-2.6f, -3},
        {0.49999997f, 0},
        {1.0000001f, 1},
        {7, 7},
        {-7, -7},
        {1e9f, 1e9f},
        {8388607.5f, 8388608},
        {-8388606.5f, -8388606},
        {12345.5f, 12346},
        {12346.5f, 12346},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        // The cast is well defined because the largest input, 1e9, still fits in an int.
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
}

TEST(MathfRound, FloorAndCeilToInt) {
    struct Case {
        float in;
        int floor, ceil;
    };
    // The negative rows tell floor from truncation: -0.1 must go down to -1, while a plain cast
    // would give 0.
    const std::vector<Case> cases = {{0, 0, 0},      {0.1f, 0, 1}, {0.9f, 0, 1},    {1, 1, 1},
                                     {-0.1f, -1, 0}, {-1, -1, -1}, {-1.5f, -2, -1}, {2.5f, 2, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
        EXPECT_EQ(Mathf::Floor(c.in), float(c.floor));
        EXPECT_EQ(Mathf::Ceil(c.in), float(c.ceil));
    }
    // Out-of-range values saturate instead of being undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    // NaN is on neither side of the int range, so it gets a fixed result of 0; a direct cast would
    // be undefined.
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, ConstantsAreConsistent) {
    EXPECT_FLOAT_EQ(Mathf::PI, 3.14159265f);
    EXPECT_FLOAT_EQ(180 * Mathf::Deg2Rad, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180);
    EXPECT_GT(Mathf::Epsilon, 0);
    // Halving gives zero only if Epsilon is the smallest denormal float. Half of the smallest
    // normal float would still be above zero.
    EXPECT_EQ(Mathf::Epsilon / 2, 0);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
    EXPECT_LT(Mathf::NegativeInfinity, 0);
}

TEST(Mathf, ClampAndLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3);
    EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 3.0f), 0);
    EXPECT_EQ(Mathf::Clamp(1.5f, 0.0f, 3.0f), 1.5f);
    // Integer arguments exercise Clamp with ints rather than floats.
    EXPECT_EQ(Mathf::Clamp(7, 1, 4), 4);
    EXPECT_EQ(Mathf::Clamp(-7, 1, 4), 1);
    EXPECT_EQ(Mathf::Clamp01(1.2f), 1);
    EXPECT_EQ(Mathf::Clamp01(-0.2f), 0);
    EXPECT_EQ(Mathf::Clamp01(0.3f), 0.3f);

    struct Case {
        float a, b, t, lerp, unclamped;
    };
    // The columns part where t leaves 0 to 1: at t = 1.5 Lerp stops at 10 and LerpUnclamped goes
    // on to 15. A falling range works the same way: 10 + 0.25 * -20 = 5.
    const std::vector<Case> cases = {{0, 10, 0.5f, 5, 5},   {0, 10, 0, 0, 0},      {0, 10, 1, 10, 10},
                                     {0, 10, 1.5f, 10, 15}, {0, 10, -0.5f, 0, -5}, {10, -10, 0.25f, 5, 5},
                                     {3, 3, 0.7f, 3, 3}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }

    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
    // On a falling range this is (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 15), 1);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, -15), 0);
    // A range of zero width answers 0 instead of dividing zero by zero.
    EXPECT_EQ(Mathf::InverseLerp(4, 4, 4), 0);
}

TEST(Mathf, MoveTowardsNeverPassesTheTarget) {
    struct Case {
        float current, target, maxDelta, out;
    };
    // A step of 20 over a gap of 10 lands on the target. A negative maxDelta moves away from it,
    // so 0 becomes -3.
    const std::vector<Case> cases = {{0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7},
                                     {5, 5, 1, 5},  {0, 10, 0, 0},   {0, 10, -3, -3}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.out);
}

TEST(Mathf, AnglesTakeTheShortWayRound) {
    struct Delta {
        float current, target, delta;
    };
    // Results lie above -180 and go up to 180 inclusive, so a half turn is +180 in either
    // direction. From 0 to 181 the short way is -179, and whole turns drop out: 720 to 5 is 5.
    const std::vector<Delta> deltas = {{0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20},
                                       {0, 180, 180},  {180, 0, 180}, {720, 5, 5},   {-30, 30, 60},
                                       {0, -540, 180}, {90, 90, 0},   {0, 179, 179}, {0, 181, -179}};
    for (const Delta& d : deltas)
        EXPECT_NEAR(Mathf::DeltaAngle(d.current, d.target), d.delta, 1e-4f)
            << d.current << " -> " << d.target;

    // From 350 to 10 the short way is +20, so a step of 5 gives 355. A step of 30 covers the gap
    // and returns the target as given, 10 rather than 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5);

    // The midpoint may come back as 360 instead of 0, so Repeat folds it before the comparison.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.25f), 5);
    // t is clamped, so 2 stops at 90 instead of reaching 180.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, out;
    };
    // Negative input wraps upwards, unlike fmod: -10 over 360 gives 350. An exact multiple of the
    // length gives 0.
    const std::vector<Case> repeats = {{370, 360, 10},   {-10, 360, 350}, {720, 360, 0}, {5.5f, 2, 1.5f},
                                       {-0.5f, 2, 1.5f}, {0, 5, 0},       {-5, 5, 0},    {4.99f, 5, 4.99f}};
    for (const Case& c : repeats) EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.out, 1e-4f) << c.t;
    // Never returns the length itself, even for tiny negatives that round up.
    EXPECT_LT(Mathf::Repeat(-1e-9f, 360), 360.0f);
    EXPECT_GE(Mathf::Repeat(-1e-9f, 360), 0.0f);

    // The pattern repeats after twice the length, here 4: t = 3 is on the way back at 4 - 3 = 1,
    // and t = 5 is the same as t = 1.
    const std::vector<Case> pingPongs = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2},  {3, 2, 1},
                                         {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}, {2.5f, 2, 1.5f}};
    for (const Case& c : pingPongs) EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.out, 1e-5f) << c.t;
}

TEST(Mathf, SignApproximatelyAndSmoothStep) {
    EXPECT_EQ(Mathf::Sign(0), 1);
    // Negative zero counts as zero, so it also gives 1; Sign has no zero result.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1);
    EXPECT_EQ(Mathf::Sign(3), 1);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1);

    EXPECT_TRUE(Mathf::Approximately(1, 1));
    EXPECT_TRUE(Mathf::Approximately(0, 0));
    EXPECT_TRUE(Mathf::Approximately(1, 1 + 1e-7f));
    // The allowed gap grows with the size of the numbers: 0.5 passes at a million, while 1e-7
    // fails next to zero.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.1f * 3, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1, 1.00001f));
    EXPECT_FALSE(Mathf::Approximately(0, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(-1, 1));

    EXPECT_EQ(Mathf::SmoothStep(0, 1, 0), 0);
    EXPECT_EQ(Mathf::SmoothStep(0, 1, 1), 1);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 0.5f), 3);
    // The third argument is a fraction, clamped to 0 to 1, so 3 gives the upper end and -3 the
    // lower.
    EXPECT_EQ(Mathf::SmoothStep(2, 4, 3), 4);
    EXPECT_EQ(Mathf::SmoothStep(2, 4, -3), 2);
}

// ---- SmoothDamp -------------------------------------------------------------------------------

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndArrives) {
    struct Case {
        float from, to, smoothTime, dt;
    };
    // The rows cover rising and falling moves, large and small gaps, and, in the last one, a frame
    // longer than the smooth time.
    const std::vector<Case> cases = {{0, 10, 0.3f, 1 / 60.0f}, {10, 0, 0.3f, 1 / 60.0f},
                                     {-5, 5, 1, 1 / 30.0f},    {0, 1000, 0.1f, 0.02f},
                                     {3, 2.5f, 2, 0.1f},       {0, 10, 0.3f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.smoothTime);
        float x = c.from, v = 0;
        // Multiplying by the direction lets the same two checks serve rising and falling moves.
        float dir = c.to > c.from ? 1.0f : -1.0f;
        float prev = x;
        int arrivedAt = -1;
        for (int i = 0; i < 4000; ++i) {
            x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            ASSERT_GE((x - prev) * dir, 0) << "moved backwards at step " << i;
            ASSERT_LE((x - c.to) * dir, 0) << "passed the target at step " << i;
            prev = x;
            if (x == c.to && arrivedAt < 0) arrivedAt = i;
        }
        // Exact equality is intended: the value has to land on the target and rest there with zero
        // velocity, not merely come close.
        EXPECT_EQ(x, c.to);
        EXPECT_EQ(v, 0);
        EXPECT_GE(arrivedAt, 0);
        // After ten smooth times the remaining gap is below a millionth of the distance.
        x = c.from;
        v = 0;
        // For 0.3 s at 60 frames per second this is about 180 steps. By then wt is 20, and (1 +
        // 20) e^-20 is about 4e-8 of the distance, well inside the bound. The second term below
        // leaves room for float rounding near a large target.
        int steps = static_cast<int>(std::ceil(10 * c.smoothTime / c.dt));
        for (int i = 0; i < steps; ++i) x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
        EXPECT_LE(std::fabs(x - c.to), 1e-6f * std::fabs(c.to - c.from) + 1e-6f * std::fabs(c.to));
    }
}

TEST(MathfSmoothDamp, FollowsTheCriticallyDampedSpring) {
    // From rest, the gap after time t is gap0 (1 + wt) e^(-wt) with w = 2 / smoothTime.
    float v = 0;
    // Here w = 4 and wt = 2, so the remaining gap is 10 * 3 * e^-2, about 4.06, and x is about
    // 5.94. One big step has to match the closed formula.
    float x = Mathf::SmoothDamp(0, 10, v, 0.5f, 0.5f);
    EXPECT_NEAR(x, 10 - 10 * 3 * std::exp(-2.0f), 1e-5f);
    EXPECT_NEAR(v, 10 * 16 * 0.5f * std::exp(-2.0f), 1e-4f);  // gap0 w^2 t e^(-wt)
    // The step does not depend on how the time is sliced into frames.
    float a = 0, va = 0, b = 0, vb = 0;
    // Both loops cover one second, in 60 and in 15 frames, so a step that only approximated the
    // decay too coarsely would make them drift apart.
    for (int i = 0; i < 60; ++i) a = Mathf::SmoothDamp(a, 10, va, 0.4f, 1 / 60.0f);
    for (int i = 0; i < 15; ++i) b = Mathf::SmoothDamp(b, 10, vb, 0.4f, 1 / 15.0f);
    EXPECT_NEAR(a, b, 1e-4f);
    EXPECT_NEAR(va, vb, 1e-3f);
}

TEST(MathfSmoothDamp, StopsOnTheTargetInsteadOfSwingingPast) {
    // At this speed one frame would carry the value far past 1. It must stop on the target, and
    // the velocity must be cleared or the next frame would leave it again.
    float v = 1000;
    float x = Mathf::SmoothDamp(0, 1, v, 0.5f, 0.1f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(v, 0);
    v = -1000;
    x = Mathf::SmoothDamp(1, 0, v, 0.5f, 0.1f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(v, 0);
}

TEST(MathfSmoothDamp, MaxSpeedLimitsTheSpeed) {
    float x = 0, v = 0;
    const float dt = 1 / 60.0f, maxSpeed = 5;
    for (int i = 0; i < 600; ++i) {
        float before = x;
        // In this longer form maxSpeed comes before the time step; the shorter calls above leave
        // it out.
        x = Mathf::SmoothDamp(x, 100, v, 0.5f, maxSpeed, dt);
        ASSERT_LE((x - before) / dt, maxSpeed * 1.0001f);
        ASSERT_LE(v, maxSpeed * 1.0001f);
    }
    // Ten seconds at a speed of 5 cover at most 50, so the lower bound shows that the limit does
    // not slow the move much below that.
    EXPECT_GT(x, 40);  // still moving steadily, far from the target
    EXPECT_LT(x, 51);
}

TEST(MathfSmoothDamp, EdgeCases) {
    float v = 3;
    // The last argument is the time step. With no time passing, even a nonzero velocity must come
    // back unchanged.
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, v, 0.3f, 0), 1);  // no time passes
    EXPECT_EQ(v, 3);
    v = 0;
    EXPECT_EQ(Mathf::SmoothDamp(2, 2, v, 0.3f, 0.1f), 2);
    EXPECT_EQ(v, 0);
    v = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(0, 5, v, 0, 1 / 60.0f), 5, 1e-4f);  // no smoothing time: there at once
    v = 0;
    // Here the 0 is maxSpeed and the step is 1/60, unlike the first call of this test, where 0 was
    // the time step.
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, v, 0.3f, 0, 1 / 60.0f), 1);  // no speed allowed: stays put
    EXPECT_EQ(v, 0);
    Vector3 vv{};
    EXPECT_EQ(Mathf::SmoothDamp(Vector3{1, 0, 0}, Vector3{5, 0, 0}, vv, 0.3f, 0, 1 / 60.0f),
              (Vector3{1, 0, 0}));
}

TEST(MathfSmoothDamp, ArrivesEvenWhenFramesAreShortAgainstTheSmoothTime) {
    // Small w dt makes the last float steps the hardest to cover; the value must still land.
    for (float dt : {1 / 240.0f, 1 / 60.0f}) {
        // The targets differ in size and sign because float spacing grows with magnitude: near
        // 1234.5 a tiny step can round away and leave the value stuck short of the target.
        for (float target : {5.0f, 1234.5f, -0.001f}) {
            float x = 0, v = 0;
            int i = 0;
            // The cap turns a stalled value into a failed check instead of an endless loop.
            while (x != target && i < 100000) {
                float before = x;
                x = Mathf::SmoothDamp(x, target, v, 2.0f, dt);
                // The gap may stay the same for a frame but must not grow.
                ASSERT_LE(std::fabs(x - target), std::fabs(before - target));
                ++i;
            }
            EXPECT_EQ(x, target) << "dt " << dt << " target " << target;
            EXPECT_LT(i * dt, 60) << "took " << i * dt << " s";
        }
    }
}

TEST(MathfSmoothDamp, VectorsMoveStraightAndArrive) {
    Vector3 from{0, 0, 0}, to{3, -4, 12};
    Vector3 x = from, v{};
    float lastGap = Vector3::Distance(x, to);
    for (int i = 0; i < 2000; ++i) {
        x = Mathf::SmoothDamp(x, to, v, 0.25f, 1 / 60.0f);
        float gap = Vector3::Distance(x, to);
        ASSERT_LE(gap, lastGap);
        // Projects x onto the line through the origin and the target, then measures how far x is
        // from that point. This works only because the move starts at the origin.
        ASSERT_LT(Vector3::Distance(x, to * (Vector3::Dot(x, to) / to.SqrMagnitude())), 1e-4f)
            << "left the line";
        lastGap = gap;
    }
    // As with floats, the arrival and the final velocity are compared exactly.
    EXPECT_EQ(x, to);
    EXPECT_EQ(v, Vector3::Zero());
    // A fast start towards the target stops on it.
    Vector3 fast{1000, 0, 0};
    EXPECT_EQ(Mathf::SmoothDamp(Vector3{0, 0, 0}, Vector3{1, 0, 0}, fast, 0.5f, 0.1f), (Vector3{1, 0, 0}));
    EXPECT_EQ(fast, Vector3::Zero());
    // Speed limit.
    Vector3 y{}, vy{};
    // Sixty frames make one second, so at a limit of 5 the value can cover at most 5, plus a
    // little rounding.
    for (int i = 0; i < 60; ++i) y = Mathf::SmoothDamp(y, Vector3{100, 0, 0}, vy, 0.5f, 5, 1 / 60.0f);
    EXPECT_LE(y.x, 5.01f);
    EXPECT_LE(vy.Magnitude(), 5.0001f);
}

}  // namespace
