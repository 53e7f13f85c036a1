/*
 * Checks the Random generator in two ways: exactly, by setting or seeding its state and comparing
 * the draws, and statistically, by drawing many samples and comparing counts and means with the
 * theory. Random keeps one state behind static functions, so the fixture resets it before and
 * after a test, and results do not depend on which test ran earlier. A test that does not seed
 * starts from that same reset state, so its counts repeat from run to run. The tests go from the
 * mapping of raw bits through floats and ints to points, directions and rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Random.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using namespace MathTest;

// States whose next draw is all zero bits or all one bits, so both ends can be checked exactly.
constexpr Random::State kDrawsZero{0};
// The mask is 18 set bits shifted up by 41, so bits 41 to 58 are set and the five bits above them
// stay zero.
constexpr Random::State kDrawsAllOnes{((uint64_t{1} << 18) - 1) << 41};

class RandomTest : public testing::Test {
protected:
    void SetUp() override { Random::ResetForTests(); }
    void TearDown() override { Random::ResetForTests(); }
};

TEST_F(RandomTest, UnitMappingCoversBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_NEAR(Random::UnitFromBits(0x80000000u), 0.5f, 1e-7f);
    // 4295 / 4294967295 is about 1.000008e-6, so a small input must keep its precision instead of
    // collapsing to 0.
    EXPECT_NEAR(Random::UnitFromBits(4295), 1e-6f, 1e-9f);
    float prev = 0;
    // The counter has 64 bits because a 32-bit one could not exceed the limit and the loop would
    // not end. It takes 257 values, from 0 to 256 * 0x00FFFFFF = 0xFFFFFF00.
    for (uint64_t k = 0; k <= 0xFFFFFFFFull; k += 0x00FFFFFFull) {
        float v = Random::UnitFromBits(static_cast<uint32_t>(k));
        EXPECT_GE(v, prev);
        EXPECT_LE(v, 1.0f);
        prev = v;
    }
}

TEST_F(RandomTest, DrawsOfTheEndBitPatternsGiveTheEndsExactly) {
    Random::SetState(kDrawsZero);
    EXPECT_EQ(Random::NextBits(), 0u);
    Random::SetState(kDrawsAllOnes);
    EXPECT_EQ(Random::NextBits(), 0xFFFFFFFFu);

    struct Case {
        float min, max;
    };
    // The ends must be exact even where rounding works against them: for -1e6 to 1e-3 the float
    // span is 1e6, so a plain min + t * (max - min) would give 0 at t = 1, not 1e-3. Reversed
    // bounds are allowed and keep their direction, so a zero draw on {5, -3} gives 5.
    for (Case c : std::vector<Case>{{0, 1}, {-3, 5}, {0.1f, 0.7f}, {-1e6f, 1e-3f}, {5, -3}, {2, 2}}) {
        Random::SetState(kDrawsZero);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        Random::SetState(kDrawsAllOnes);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
    }
    Random::SetState(kDrawsZero);
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::SetState(kDrawsAllOnes);
    EXPECT_EQ(Random::Value(), 1.0f);
}

TEST_F(RandomTest, ValueReachesBothEndsInPractice) {
    // Draws within a millionth of each end come about once per million draws.
    Random::InitState(2024);
    // With 20 million draws about 20 should fall within a millionth of each end, so the limits of
    // 5 and 60 below leave wide room.
    const int draws = 20'000'000;
    int nearZero = 0, nearOne = 0;
    float lo = 1, hi = 0;
    for (int i = 0; i < draws; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        if (v <= 1e-6f) ++nearZero;
        if (v >= 1 - 1e-6f) ++nearOne;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(nearZero, 5);
    EXPECT_GE(nearOne, 5);
    EXPECT_LE(nearZero, 60);
    EXPECT_LE(nearOne, 60);
    EXPECT_LE(lo, 1e-6f);
    EXPECT_GE(hi, 1 - 1e-6f);
}

TEST_F(RandomTest, FloatRangeStaysInsideAndReachesItsBounds) {
    struct Case {
        float min, max;
    };
    // The reversed pair {5, -3} covers the same interval as the first, which is why lo and hi are
    // sorted before the checks.
    for (Case c : std::vector<Case>{{-3, 5}, {5, -3}, {10, 10.5f}, {-1, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max), span = hi - lo;
        int nearLo = 0, nearHi = 0;
        for (int i = 0; i < 5'000'000; ++i) {
            float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            // The margin scales with the span, so 5 million draws give about 10 hits per end
            // whatever the bounds. For 10 to 10.5 it is 1e-6, just over one float step at 10
            // (about 9.5e-7).
            if (v - lo <= 2e-6f * span) ++nearLo;
            if (hi - v <= 2e-6f * span) ++nearHi;
        }
        EXPECT_GE(nearLo, 3);
        EXPECT_GE(nearHi, 3);
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST_F(RandomTest, SameSeedSameSequence) {
    // Mixes the kinds of draw, so a change in how many bits one of them consumes shifts what
    // follows it. The result holds 50 + 50 + 3 + 4 = 107 floats, and the ints are small enough to
    // convert exactly.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Value());
        for (int i = 0; i < 50; ++i) out.push_back(static_cast<float>(Random::Range(-100, 100)));
        Vector3 p = Random::InsideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
        Quaternion q = Random::Rotation();
        out.insert(out.end(), {q.x, q.y, q.z, q.w});
        return out;
    };
    Random::InitState(123);
    std::vector<float> a = draw();
    Random::InitState(123);
    EXPECT_EQ(draw(), a);
    Random::InitState(124);
    EXPECT_NE(draw(), a);
    // The reset seed gives its own fixed sequence.
    Random::ResetForTests();
    std::vector<float> b = draw();
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(draw(), b);
}

TEST_F(RandomTest, SequenceIsPinnedAcrossBuilds) {
    // Saved replays and tests rely on the exact stream, so it must not change with the platform.
    Random::InitState(42);
    const uint32_t expected[] = {0xedf9de81u, 0x278bf82bu, 0x24bc76b4u,
                                 0xebd6c417u, 0x9c40e0eeu, 0x045b7326u};
    // Six draws in a row pin how the state advances as well as how one output is formed.
    for (uint32_t e : expected) EXPECT_EQ(Random::NextBits(), e);
}

TEST_F(RandomTest, SeedZeroAndNeighbouringSeedsWork) {
    // The game seeds with 0 on its first launch.
    Random::InitState(0);
    std::vector<uint32_t> zero;
    for (int i = 0; i < 8; ++i) zero.push_back(Random::NextBits());
    int distinct = 0;
    // Counts neighbours that differ: 8 draws make 7 pairs, so a generator stuck on one value
    // scores 0.
    for (size_t i = 1; i < zero.size(); ++i) distinct += zero[i] != zero[i - 1];
    EXPECT_EQ(distinct, 7);
    Random::InitState(1);
    EXPECT_NE(Random::NextBits(), zero[0]);
    Random::InitState(static_cast<uint32_t>(-5));  // negative stored seeds arrive as large ones
    EXPECT_NE(Random::NextBits(), zero[0]);
}

TEST_F(RandomTest, StateCanBeSavedAndReplayed) {
    Random::Value();
    // The state is taken after one draw, so the replay starts in mid-sequence and not at a seed.
    Random::State saved = Random::GetState();
    float a = Random::Value(), b = Random::Value();
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Value(), b);
}

TEST_F(RandomTest, ValueHasTheUniformMeanAndSpread) {
    const int n = 200'000;
    double sum = 0, sumSq = 0;
    int buckets[10] = {};
    for (int i = 0; i < n; ++i) {
        double v = Random::Value();
        sum += v;
        sumSq += v * v;
        // Value() can return exactly 1, which would give index 10, past the end of the array; min
        // puts it in the last bucket.
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    double mean = sum / n, variance = sumSq / n - mean * mean;
    EXPECT_NEAR(mean, 0.5, 0.005);
    EXPECT_NEAR(variance, 1.0 / 12, 0.002);
    // About 20000 draws are expected per bucket, with 2000 allowed either way.
    for (int c : buckets) EXPECT_NEAR(c, n / 10, n / 100);
    double rangeSum = 0;
    for (int i = 0; i < n; ++i) rangeSum += Random::Range(-2.0f, 6.0f);
    EXPECT_NEAR(rangeSum / n, 2.0, 0.03);
}

TEST_F(RandomTest, IntRangeIsUniformAndExcludesTheTop) {
    const int n = 200'000;
    int counts[10] = {};
    for (int i = 0; i < n; ++i) {
        int v = Random::Range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        ++counts[v];
    }
    for (int c : counts) EXPECT_NEAR(c, n / 10, n / 100);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        // Unlike the float overload, the int one leaves out its upper bound, so -5 to 5 yields the
        // ten values -5 to 4.
        int v = Random::Range(-5, 5);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 4);
        sawLow |= v == -5;
        sawHigh |= v == 4;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(Random::Range(3, 3), 3);
    // With no value between the bounds, the first argument comes back, both for equal and for
    // reversed bounds.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(7, 8), 7);
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        // The width of this range is 4294967295, which does not fit in an int, so Range must not
        // compute it as a signed difference.
        int v = Random::Range(lo, hi);
        ASSERT_LT(v, hi);
        sum += v;
    }
    EXPECT_NEAR(sum / 10000 / hi, 0, 0.05);  // centred on zero
}

TEST_F(RandomTest, PointsInBallsAndDiscsAreUniform) {
    const int n = 100'000;
    int innerBall = 0, innerDisc = 0;
    Vector3 ballSum{};
    Vector2 discSum{};
    for (int i = 0; i < n; ++i) {
        Vector3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        // Counting the inner half tests the spread of the radius: a radius picked evenly would put
        // half of the points there instead of 1/8 in the ball or 1/4 in the disc.
        innerBall += p.Magnitude() < 0.5f;
        ballSum += p;
        Vector2 q = Random::InsideUnitCircle();
        ASSERT_LE(q.SqrMagnitude(), 1.0f);
        innerDisc += q.Magnitude() < 0.5f;
        discSum += q;
    }
    EXPECT_NEAR(innerBall / double(n), 1.0 / 8, 0.005);  // volume of the half-radius ball
    EXPECT_NEAR(innerDisc / double(n), 1.0 / 4, 0.006);  // area of the half-radius disc
    EXPECT_TRUE(Near(ballSum / n, Vector3::Zero(), 0.01f));
    EXPECT_TRUE(Near(discSum / n, Vector2::Zero(), 0.01f));
}

TEST_F(RandomTest, DirectionsAreUnitAndEvenlySpread) {
    const int n = 100'000;
    Vector3 sum{};
    double zz = 0;
    int upperCap = 0;
    for (int i = 0; i < n; ++i) {
        Vector3 d = Random::OnUnitSphere();
        ASSERT_NEAR(d.Magnitude(), 1, 1e-5f);
        sum += d;
        // The squares of x, y and z add up to 1 on the unit sphere, so by symmetry the mean of
        // each is 1/3.
        zz += d.z * d.z;
        // Picking the angle from the y axis evenly would bunch directions at the poles and give 60
        // / 180 = 1/3 here instead of 1/4.
        upperCap += d.y > 0.5f;
    }
    EXPECT_TRUE(Near(sum / n, Vector3::Zero(), 0.01f));
    EXPECT_NEAR(zz / n, 1.0 / 3, 0.005);
    EXPECT_NEAR(upperCap / double(n), 0.25, 0.006);  // a cap above height h covers (1 - h) / 2
}

TEST_F(RandomTest, RotationsCoverAllOrientationsEvenly) {
    const int n = 100'000;
    Vector3 forwardSum{};
    int within90 = 0;
    for (int i = 0; i < n; ++i) {
        Quaternion q = Random::Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
        forwardSum += q * Vector3::Forward();
        // Angle is in degrees. The expected share is about 0.18, whereas turning by an evenly
        // picked angle up to 180 would give 0.5.
        within90 += Quaternion::Angle(Quaternion::Identity(), q) < 90;
    }
    EXPECT_TRUE(Near(forwardSum / n, Vector3::Zero(), 0.01f));
    // Uniform rotations have angle density (1 - cos a) / pi, so P(a < 90°) = (pi/2 - 1) / pi.
    EXPECT_NEAR(within90 / double(n), (1.5707963 - 1) / 3.1415926, 0.005);
}

}  // namespace
