/*
 * Checks AnimationCurve by sampling it at chosen times and by editing its key list. Keys are
 * written as time, value, incoming tangent and outgoing tangent, and a key given only time and
 * value has flat tangents. The expected values come from the cubic Hermite formula on the segment
 * around the sample, with the end values held outside the keys. Other tests cover infinite
 * tangents, key order after edits, and keys that share a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::Mathf;

// As a tangent, of either sign, this turns a segment into a step.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Sample {
    float time, value;
};

// Uses EXPECT rather than ASSERT, so one run lists each bad sample together with its time.
void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples, float tolerance = 1e-6f) {
    for (const Sample& s : samples)
        EXPECT_NEAR(curve.Evaluate(s.time), s.value, tolerance) << "at t = " << s.time;
}

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsItsValue) {
    AnimationCurve empty;
    ExpectSamples(empty, {{-10, 0}, {0, 0}, {1, 0}, {1e6f, 0}});
    // The tangents 5 and -5 are there to prove they are ignored: a lone key gives its value at any
    // sampled time, with no slope outside it.
    AnimationCurve one{Keyframe{2, 7, 5, -5}};
    ExpectSamples(one, {{-10, 7}, {2, 7}, {2.5f, 7}, {100, 7}});
}

TEST(AnimationCurve, LinearIsAStraightLineClampedOutside) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 10);
    ExpectSamples(line, {{0, 0}, {0.1f, 1}, {0.25f, 2.5f}, {0.5f, 5}, {0.9f, 9}, {1, 10}, {-1, 0}, {2, 10}},
                  1e-5f);
    // The slope is (-4 - 4) / (6 - 2) = -2, so t = 3 gives 4 - 2 = 2. Both inner tangents must
    // hold that same slope, and times outside 2 to 6 give the end values.
    AnimationCurve shifted = AnimationCurve::Linear(2, 4, 6, -4);
    ExpectSamples(shifted, {{2, 4}, {3, 2}, {4, 0}, {5, -2}, {6, -4}, {0, 4}, {10, -4}}, 1e-5f);
    EXPECT_EQ(shifted[0].outTangent, -2);
    EXPECT_EQ(shifted[1].inTangent, -2);
}

TEST(AnimationCurve, EaseInOutHasFlatEnds) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Flat tangents reduce Hermite to 3s^2 - 2s^3.
    ExpectSamples(ease, {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}});
    for (float t = 0; t <= 1; t += 0.05f) EXPECT_NEAR(ease.Evaluate(t), Mathf::SmoothStep(0, 1, t), 1e-6f);
    // Time is scaled to the segment first: t = 1.5 gives s = 0.25, and 10 + 10 * 0.15625 =
    // 11.5625.
    AnimationCurve wide = AnimationCurve::EaseInOut(1, 10, 3, 20);
    ExpectSamples(wide, {{1, 10}, {1.5f, 11.5625f}, {2, 15}, {3, 20}, {0, 10}, {4, 20}}, 1e-5f);
    // Slope at the ends is zero.
    EXPECT_NEAR((wide.Evaluate(1.001f) - wide.Evaluate(1)) / 0.001f, 0, 0.05f);
}

TEST(AnimationCurve, HermiteUsesLeftOutAndRightInTangents) {
    // Keys (0, 1) leaving with slope 2 and (2, 3) arriving with slope -1; dt = 2.
    //   v(s) = h00 * 1 + h10 * 2 * 2 + h01 * 3 + h11 * 2 * (-1)
    AnimationCurve curve{Keyframe{0, 1, 99, 2}, Keyframe{2, 3, -1, 99}};
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, so the sum is 0.5 + 0.5 + 1.5 + 0.25
    // = 2.75. Tangents are multiplied by dt because they are slopes per unit of time, not per
    // segment.
    ExpectSamples(curve, {
                             {0, 1},
                             {0.5f, 1.96875f},  // s = 0.25
                             {1, 2.75f},        // s = 0.5
                             {1.5f, 3.15625f},  // s = 0.75
                             {2, 3},
                         });
    // The ignored tangents (99) play no part, and the slopes at the ends are the given ones.
    const float h = 1e-3f;
    // Both slopes are measured from inside the segment, since the curve is flat beyond its end
    // keys.
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 2, 0.01f);
    EXPECT_NEAR((curve.Evaluate(2) - curve.Evaluate(2 - h)) / h, -1, 0.01f);
}

TEST(AnimationCurve, PicksTheRightSegmentAmongMany) {
    // The gaps between keys differ, so a lookup that assumed even spacing would fail. At t = 2.5
    // the segment from 1 to 3 is at s = 0.75, giving 1 - 0.84375 = 0.15625.
    AnimationCurve curve{Keyframe{0, 0}, Keyframe{1, 1}, Keyframe{3, 0}, Keyframe{4, 4, 4, 4}};
    ExpectSamples(curve, {{0, 0},
                          {0.5f, 0.5f},
                          {1, 1},
                          {2, 0.5f},  // flat keys 1 -> 3, midway
                          {2.5f, 0.15625f},
                          {3, 0},
                          {3.5f, 1.5f},  // h01(0.5) * 4 + h11(0.5) * 1 * 4 = 2 - 0.5
                          {4, 4},
                          {5, 4}});
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
    // The left value holds right up to the next key, and exactly at t = 1 the new value applies.
    // The following segment has finite tangents and blends as usual, reaching 7 halfway.
    AnimationCurve stepOut{Keyframe{0, 1, 0, kInf}, Keyframe{1, 5}, Keyframe{2, 9}};
    ExpectSamples(stepOut, {{-1, 1}, {0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {1.5f, 7}, {2, 9}});
    // An infinite tangent on the arriving side alone is enough, and its sign does not matter.
    AnimationCurve stepIn{Keyframe{0, 1}, Keyframe{1, 5, -kInf, 0}};
    ExpectSamples(stepIn, {{0, 1}, {0.7f, 1}, {1, 5}, {3, 5}});
    // A stair of steps.
    AnimationCurve stairs{Keyframe{0, 0, 0, kInf}, Keyframe{1, 1, kInf, kInf}, Keyframe{2, 2, kInf, 0}};
    ExpectSamples(stairs, {{0.5f, 0}, {1, 1}, {1.5f, 1}, {2, 2}, {9, 2}});
}

TEST(AnimationCurve, ConstantIsFlat) {
    AnimationCurve c = AnimationCurve::Constant(0, 1, 7);
    ExpectSamples(c, {{-1, 7}, {0, 7}, {0.3f, 7}, {1, 7}, {2, 7}});
}

TEST(AnimationCurve, KeepsKeysSorted) {
    AnimationCurve curve{Keyframe{2, 20}, Keyframe{0, 0}, Keyframe{1, 10}};
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[0].time, 0);
    EXPECT_EQ(curve[1].time, 1);
    EXPECT_EQ(curve[2].time, 2);
    // AddKey returns the index where the key landed: 1.5 goes between 1 and 2, at index 2. The
    // later calls count the keys already added, so 9 ends up at index 5.
    EXPECT_EQ(curve.AddKey(1.5f, 15), 2);
    EXPECT_EQ(curve.AddKey(-1, -10), 0);
    EXPECT_EQ(curve.AddKey(Keyframe{9, 90}), 5);
    std::vector<float> times;
    for (const Keyframe& k : curve.Keys()) times.push_back(k.time);
    EXPECT_EQ(times, (std::vector<float>{-1, 0, 1, 1.5f, 2, 9}));

    // The index returned is the one after the key has been taken out and put back in order.
    // Without the key at -1 the times are 0, 1, 1.5, 2 and 9, so 5 lands at index 4.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{5, 50}), 4);
    EXPECT_EQ(curve[4].value, 50);
    EXPECT_EQ(curve[0].time, 0);
    // An index out of range changes nothing: MoveKey answers -1, and RemoveKey below leaves the
    // length at 5.
    EXPECT_EQ(curve.MoveKey(42, Keyframe{}), -1);
    curve.RemoveKey(0);
    EXPECT_EQ(curve[0].time, 1);
    curve.RemoveKey(-3);
    EXPECT_EQ(curve.Length(), 5);

    // SetKeys replaces the old keys and sorts the new ones; t = 2 is then midway between values 0
    // and 1.
    curve.SetKeys({Keyframe{3, 1}, Keyframe{1, 0}});
    EXPECT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve.Evaluate(2), 0.5f);
    curve.ClearKeys();
    EXPECT_EQ(curve.Length(), 0);
    EXPECT_EQ(curve.Evaluate(2), 0);
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
    // Keys with equal times keep the order in which they were given. The first one at t = 1 ends
    // the ramp, and the second supplies the value from t = 1 on, so swapping them would change
    // both sides of the jump.
    AnimationCurve jump{Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}, Keyframe{1, 5}, Keyframe{2, 5}};
    ExpectSamples(jump, {{0.5f, 0.5f}, {0.999f, 0.999f}, {1, 5}, {1.5f, 5}}, 1e-5f);
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    EXPECT_EQ(curve.AddKey(Keyframe{2, 7}), 2);  // after the existing key at t = 2
    EXPECT_EQ(curve.Evaluate(2), 7);
    // The segment before the jump still heads for the older key (2, 2), so the added key leaves it
    // unchanged.
    EXPECT_NEAR(curve.Evaluate(1.5f), 1.5f, 1e-5f);
    // Times before the first key take the first key's value, 1, while t = 0 itself takes the last
    // key at that time, 2.
    AnimationCurve front{Keyframe{0, 1}, Keyframe{0, 2}, Keyframe{1, 2}};
    ExpectSamples(front, {{-1, 1}, {0, 2}, {0.5f, 2}});
}

}  // namespace
