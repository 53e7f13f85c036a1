/*
 * Checks the values that each kind of tween writes: moves, scales, rotations, punches, shakes,
 * jumps, blendable moves, colours and values behind accessors. Each test places its transforms or
 * variables, starts the tweens, steps to chosen moments and compares with values worked out by
 * hand. Nearly all tweens are set to a linear ease, so the expected numbers follow from the
 * elapsed fraction alone. Values on the way are mostly compared with a tolerance, while several
 * end values are compared exactly, because those tweens must land on their end and not merely near
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(TweenTest, MovesInWorldAndLocalSpaceAndSnaps) {
    Transform& parent = MakeTransform("Parent");
    parent.SetPosition({10, 0, 0});
    Transform& child = Make("Child", &parent.GameObject())->GetTransform();
    // Move works in world space. The child starts at its parent's (10, 0, 0), so after 0.3 s it is
    // at 10 + 0.3 × 10 = 13, while LocalMove below counts from the parent and reaches 0.6.
    Tweens::Move(child, {20, 4, 0}, 1).SetEase(Ease::Linear);
    Transform& other = Make("Other", &parent.GameObject())->GetTransform();
    Tweens::LocalMove(other, {2, 4, 0}, 1).SetEase(Ease::Linear);
    Transform& snapped = MakeTransform("Snapped");
    // The last argument rounds what is written to whole numbers: 0.3 gives 0 and, three frames
    // later, 0.6 gives 1.
    Tweens::Move(snapped, {1, 0, 0}, 1, true).SetEase(Ease::Linear);
    Step(3);
    ExpectNear(child.Position(), {13, 1.2f, 0});
    ExpectNear(other.LocalPosition(), {0.6f, 1.2f, 0});
    EXPECT_EQ(snapped.Position(), Vector3(0, 0, 0));
    Step(3);
    EXPECT_EQ(snapped.Position(), Vector3(1, 0, 0));
    Step(4);
    ExpectNear(child.Position(), {20, 4, 0});
    // The local end point seen from the world: 2 plus the parent's 10.
    ExpectNear(other.Position(), {12, 4, 0});
}

TEST_F(TweenTest, RelativeMoveAndFromScale) {
    Transform& t = MakeTransform();
    t.SetPosition({1, 1, 1});
    // The given vector is an offset here, so the end is (1, 1, 1) + (0, 2, 0) = (1, 3, 1).
    Tweens::Move(t, {0, 2, 0}, 1).SetRelative().SetEase(Ease::Linear);
    Transform& s = MakeTransform("Scaled");
    s.SetLocalScale({2, 2, 2});
    // From writes 0.5 on all three axes at once, and the tween then grows back to the scale of 2
    // it found.
    Tweens::Scale(s, 0.5f, 1).From().SetEase(Ease::Linear);
    ExpectNear(s.LocalScale(), {0.5f, 0.5f, 0.5f});
    Step(10);
    ExpectNear(t.Position(), {1, 3, 1});
    ExpectNear(s.LocalScale(), {2, 2, 2});
}

// The samples on the way tell the modes apart, since the end alone cannot: after a whole turn the
// rotation looks as if it had never moved.
struct RotateCase {
    const char* name;
    RotateMode mode;
    float endZ;
    std::vector<float> zAfterQuarters;  // Euler z after each quarter of the tween
};

TEST_F(TweenTest, RotationTakesTheShortWayOrTurnsTheFullAngle) {
    // Fast to 270 goes 90 degrees backwards, 22.5 a quarter, hence 337.5 first. 720 beyond 360
    // covers 180 a quarter, so it is back at 0 halfway through.
    const std::vector<RotateCase> cases = {
        {"shortest to 270 turns back by 90", RotateMode::Fast, 270, {337.5f, 315, 292.5f, 270}},
        {"360 beyond is one whole turn", RotateMode::FastBeyond360, 360, {90, 180, 270, 0}},
        {"720 beyond is two turns", RotateMode::FastBeyond360, 720, {180, 0, 180, 0}},
        {"shortest to 360 does not move", RotateMode::Fast, 360, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transform for each case, so that every rotation starts from zero and not from
        // where the last case ended.
        Transform& t = MakeTransform();
        Tweens::Rotate(t, Vector3{0, 0, c.endZ}, 1, c.mode).SetEase(Ease::Linear);
        for (float z : c.zAfterQuarters) {
            Step(1, 0.25f);
            // Measures the angle between the two orientations. Comparing Euler numbers could fail
            // on equal rotations, as with 0 and 360.
            EXPECT_LT(Quaternion::Angle(t.Rotation(), Quaternion::Euler(0, 0, z)), 0.05f)
                << "expected z " << z;
        }
    }
}

TEST_F(TweenTest, LocalRotationIsRelativeToTheParent) {
    Transform& parent = MakeTransform("Parent");
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    Transform& child = Make("Child", &parent.GameObject())->GetTransform();
    Tweens::LocalRotate(child, Vector3{0, 0, 90}, 1).SetEase(Ease::Linear);
    Step(10);
    EXPECT_LT(Quaternion::Angle(child.LocalRotation(), Quaternion::Euler(0, 0, 90)), 0.05f);
    // The world rotation is the parent's times the local one. The order matters, since these two
    // turns about different axes do not commute.
    EXPECT_LT(Quaternion::Angle(child.Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90)),
              0.05f);
}

// Elasticity scales the swing to the far side. With 15 % of the time gone the swing has faded to
// 0.85, so elasticity 0.5 gives 1 - 0.5 × 0.85 = 0.575, and 0 does not pass the start at all.
struct PunchCase {
    float elasticity;
    float scaleAtBackSwing;  // at t = 0.15 with 5 oscillations: the first swing back past the start
};

TEST_F(TweenTest, PunchSwingsAroundItsStartAndEndsExactlyOnIt) {
    for (const PunchCase c : {PunchCase{1, 1 - 0.85f}, PunchCase{0.5f, 1 - 0.425f}, PunchCase{0, 1}}) {
        SCOPED_TRACE(c.elasticity);
        Transform& t = MakeTransform();
        t.SetLocalScale({1, 1, 1});
        Tweens::PunchScale(t, {1, 1, 1}, 1, 5, c.elasticity).SetEase(Ease::Linear);
        // Five oscillations in one second take 0.2 s each, so the first peak is at 0.05 s and the
        // first back swing is at its furthest at 0.15 s.
        Step(1, 0.05f);
        ExpectNear(t.LocalScale(), {1.95f, 1.95f, 1.95f}, 1e-3f);  // first swing out, faded by 5 %
        Step(2, 0.05f);
        ExpectNear(t.LocalScale(), {c.scaleAtBackSwing, c.scaleAtBackSwing, c.scaleAtBackSwing}, 1e-3f);
        Step(17, 0.05f);
        EXPECT_EQ(t.LocalScale(), Vector3(1, 1, 1));
    }
    Transform& p = MakeTransform("Punched");
    p.SetLocalPosition({3, 4, 5});
    Tweens::PunchPosition(p, {0, 2, 0}, 0.3f, 8, 1);  // default ease, an awkward length
    Step(1, 0.07f);
    EXPECT_NE(p.LocalPosition(), Vector3(3, 4, 5));
    // Frames of 0.07 s do not divide 0.3 s: the fifth one ends at 0.35 s. The overshoot must still
    // leave the position exactly at home.
    Step(10, 0.07f);
    EXPECT_EQ(p.LocalPosition(), Vector3(3, 4, 5));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthOnTheShakenAxesAndReturnsHome) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({3, 3, 3});
    Tweens::ShakePosition(t, Vector3{1, 0.5f, 0}, 1, 12, 90).SetEase(Ease::Linear);
    float furthest = 0;
    // Stops one frame short of the end, so each sample is taken while the shake is running.
    for (int i = 0; i < 99; ++i) {
        Step(1, 0.01f);
        Vector3 d = t.LocalPosition() - Vector3{3, 3, 3};
        ASSERT_LE(std::fabs(d.x), 1 + 1e-4f);
        ASSERT_LE(std::fabs(d.y), 0.5f + 1e-4f);
        // Exact, because an axis with zero strength must not be touched even by rounding.
        ASSERT_EQ(d.z, 0);
        furthest = std::fmax(furthest, d.Magnitude());
    }
    // Without this, a shake that never moved would pass all the limits above.
    EXPECT_GT(furthest, 0.3f);
    Step(1, 0.01f);
    EXPECT_EQ(t.LocalPosition(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, ShakesOfTwoTweensDiffer) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    // Both shakes get the same settings and the same frames, so any difference must come from the
    // shake pattern of each tween.
    Tweens::ShakePosition(a, 1, 1).SetEase(Ease::Linear);
    Tweens::ShakePosition(b, 1, 1).SetEase(Ease::Linear);
    Step(3);
    EXPECT_NE(a.LocalPosition(), b.LocalPosition());
}

TEST_F(TweenTest, JumpHopsItsArcsAndLandsOnTheEndPoint) {
    Transform& t = MakeTransform();
    t.SetPosition({0, 1, 0});
    // Two hops of height 2 within one second, so each arc lasts 0.5 s while x and z move evenly.
    Tweens::Jump(t, {8, 1, 4}, 2, 2, 1).SetEase(Ease::Linear);
    Step(1, 0.25f);
    ExpectNear(t.Position(), {2, 3, 1});  // top of the first arc
    Step(1, 0.25f);
    ExpectNear(t.Position(), {4, 1, 2});  // touching down between the arcs
    Step(1, 0.125f);
    // A quarter into the second arc. The hop is a parabola: 4 × 2 × 0.25 × 0.75 = 1.5 above the
    // ground line.
    ExpectNear(t.Position(), {5, 1 + 1.5f, 2.5f});
    Step(3, 0.125f);
    EXPECT_EQ(t.Position(), Vector3(8, 1, 4));
}

TEST_F(TweenTest, BlendableMovesAddTheirChangesToEachOtherAndToOtherCode) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({1, 1, 1});
    Tweens::BlendableLocalMoveBy(t, {2, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableLocalMoveBy(t, {0, -4, 0}, 0.5f).SetEase(Ease::InOutSine);
    Step(5);
    // After 0.5 s the first tween has added half of its 2 and the second, now finished, all of its
    // -4. Its different ease no longer shows.
    ExpectNear(t.LocalPosition(), {2, -3, 1});
    t.SetLocalPosition(t.LocalPosition() + Vector3{0, 0, 10});  // someone else moves it too
    Step(5);
    // The first tween adds its remaining 1 to whatever position it finds. Writing an absolute
    // position would have wiped out the 10 on z.
    ExpectNear(t.LocalPosition(), {3, -3, 11});
}

TEST_F(TweenTest, FadeChangesOnlyTheAlphaAndColourTweensAllChannels) {
    Engine::Color colour{1, 0, 0, 1};
    auto get = [&] { return colour; };
    auto set = [&](Engine::Color c) { colour = c; };
    Tweens::Fade(get, set, 0, 1).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4);
    colour.g = 1;  // another tween or script owns the colour channels
    Step(5);
    // Green is still 1, so the fade must read the current colour at each update and replace the
    // alpha alone.
    EXPECT_EQ(colour, (Engine::Color{1, 1, 0, 0}));

    // Starts from the (1, 1, 0, 0) left by the fade. Every channel has a distance of 1 to go and
    // so passes 0.5 at half time.
    Tweens::Color(get, set, Engine::Color{0, 0, 1, 1}, 1).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(colour.r, 0.5f, 1e-4);
    EXPECT_NEAR(colour.g, 0.5f, 1e-4);
    EXPECT_NEAR(colour.b, 0.5f, 1e-4);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4);
}

TEST_F(TweenTest, VectorValuesThroughAccessors) {
    Vector2 anchor{0, 0};
    Tweens::To([&] { return anchor; }, [&](Vector2 v) { anchor = v; }, Vector2{4, -2}, 1)
        .SetEase(Ease::Linear);
    float plain = 0;
    // Value takes its start as an argument and has no getter, so `plain` jumps from 0 to the range
    // 10 to 20.
    Tweens::Value(10, 20, 1, [&](float v) { plain = v; }).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(anchor.x, 2, 1e-4);
    EXPECT_NEAR(anchor.y, -1, 1e-4);
    EXPECT_NEAR(plain, 15, 1e-4);
}

TEST_F(TweenTest, OfTwoTweensOnOneValueTheLaterWins) {
    Transform& t = MakeTransform();
    Tweens::LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear);
    // Neither tween replaces the other. Both write the whole position in every pass, and the one
    // made later writes last.
    Tweens::LocalMove(t, {0, 2, 0}, 1).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(t.LocalPosition().y, 1, 1e-4);
    Step(5);
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 2, 0));
}

}  // namespace
}  // namespace Engine::Testing
