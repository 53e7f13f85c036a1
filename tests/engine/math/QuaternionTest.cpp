/*
 * Checks quaternion rotations: conversion to and from Euler angles and angle-axis form, turning
 * vectors, look and from-to rotations, inverses, and blends. Many tests run a table of inputs and
 * expected results through one loop, with the small helpers at the top comparing angles and
 * labelling failures. Since q and -q are the same rotation, and several angle triples can describe
 * one rotation, results are mostly compared by their effect rather than by component. Exact
 * equality is kept for results that must be a given quaternion, such as the identity for a zero
 * direction. The tests share no mutable state and need no order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using namespace MathTest;

// Gives the vector as text that can be joined to a string, which the SCOPED_TRACE labels below
// need.
std::string Str(Vector3 v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Angle between two directions in degrees, in double so that it is exact near 0 and 180.
double AngleBetween(Vector3 a, Vector3 b) {
    // The components of the cross product a x b. The casts come before the multiplications, so the
    // products are not rounded to float first.
    double cx = double(a.y) * b.z - double(a.z) * b.y, cy = double(a.z) * b.x - double(a.x) * b.z,
           cz = double(a.x) * b.y - double(a.y) * b.x;
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // The cross product's length and the dot product both grow with the lengths of a and b, so the
    // inputs need not be normalised. An arccosine of the dot product would lose accuracy near 0
    // and 180. For {0, 0, 1} and {1, 0, 0} this is atan2(1, 0), or 90 degrees. The factor is 180 /
    // pi.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 57.29577951308232;
}

// Compares axis by axis through AngleGap rather than by subtraction, because callers pass expected
// angles such as -720 while the reported ones lie within one turn.
void ExpectAngles(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_LE(AngleGap(actual.x, expected.x), tolerance) << actual << " vs " << expected;
    EXPECT_LE(AngleGap(actual.y, expected.y), tolerance) << actual << " vs " << expected;
    EXPECT_LE(AngleGap(actual.z, expected.z), tolerance) << actual << " vs " << expected;
}

// Checks the form in which angles are reported: each in [0, 360), and pitch no more than 90
// degrees from level. A pitch of -10 therefore appears as 350, and one of 120 must not appear at
// all.
void ExpectInRange(Vector3 e) {
    for (float a : {e.x, e.y, e.z}) {
        EXPECT_GE(a, 0.0f) << e;
        EXPECT_LT(a, 360.0f) << e;
    }
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
}

// ---- Euler angles -----------------------------------------------------------------------------

struct EulerCase {
    Vector3 in;
    Vector3 out;  // what EulerAngles() reports for Euler(in)
};

// Angles come back wrapped into one turn, so 725 gives 725 - 720 = 5 and -400 gives -400 + 720 =
// 320. For the twin, {135, 270, 90} becomes 180 - 135 = 45, 270 + 180 - 360 = 90 and 90 + 180 =
// 270.
TEST(QuaternionEuler, ReportsTheAuthoredAnglesOrTheirTwin) {
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 0, 0}, {45, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},
        {{30, 400, -400}, {30, 40, 320}},
        {{89, 45, 45}, {89, 45, 45}},
        {{-89, 123, 321}, {271, 123, 321}},
        {{359.5f, 0.5f, 359.5f}, {359.5f, 0.5f, 359.5f}},
        // Past the vertical the same rotation is reported as (180 - x, y + 180, z + 180).
        {{120, 30, 40}, {60, 210, 220}},
        {{200, 0, 0}, {340, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{135, 270, 90}, {45, 90, 270}},
    };
    for (const EulerCase& c : cases) {
        // The helpers report their own line on failure, which is the same for each case, so the
        // trace is what names the input.
        SCOPED_TRACE("Euler" + Str(c.in));
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.EulerAngles();
        ExpectInRange(e);
        ExpectAngles(e, c.out, 2e-3f);
        // Holds whatever the table says: the reported angles, fed back in, must rebuild the
        // rotation they came from.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f));
    }
}

TEST(QuaternionEuler, RoundTripsOverAGridOfAngles) {
    // Pitch stays strictly between -90 and 90, so neither the twin form nor gimbal lock applies,
    // and the authored angles can serve as the expected ones.
    const float xs[] = {-89.5f, -75, -60, -45, -30, -12.5f, -1, 0, 0.25f, 1, 15, 30, 45, 60, 75, 89.5f};
    const float yz[] = {-720, -359, -270, -181, -180, -90, -45, -0.5f, 0,
                        0.5f, 33,   90,   135,  179,  180, 270, 359,   725};
    for (float x : xs)
        for (float y : yz)
            for (float z : yz) {
                SCOPED_TRACE("Euler" + Str({x, y, z}));
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                ExpectInRange(e);
                ExpectAngles(e, {x, y, z}, 2e-3f);
                // An ASSERT ends the test at the first mismatch, so a broken conversion does not
                // print thousands of failures from the 16 * 18 * 18 grid.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f));
            }
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
    // q = qy * qx * qz: roll is applied first, yaw last.
    const float angles[][3] = {{10, 20, 30}, {90, 45, -60}, {-33, 170, 5}, {0, 0, 0}, {360, -720, 45}};
    for (auto& a : angles) {
        Quaternion expected = Quaternion::AngleAxis(a[1], Vector3::Up()) *
                              Quaternion::AngleAxis(a[0], Vector3::Right()) *
                              Quaternion::AngleAxis(a[2], Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a[0], a[1], a[2]), expected, 1e-4f));
    }
    // Right: roll takes it up, pitch then forward, yaw leaves it forward.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward(), 1e-6f));
    // Forward: pitch takes it down, yaw leaves it down.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::Forward(), Vector3::Down(), 1e-6f));
}

// The same pairing as EulerCase, kept for pitches where yaw and roll can't be told apart.
struct LockCase {
    Vector3 in;
    Vector3 out;
};

// With pitch straight up or down, yaw and roll turn about the same line, so only their combination
// can be recovered. {90, 30, 20} gives yaw 30 - 20 = 10, {90, 0, 45} gives -45, reported as 315,
// and {-90, 200, 200} gives 400, reported as 40. A pitch of 450 first wraps to 90.
TEST(QuaternionEuler, GimbalLockPutsTheWholeTurnInTheYaw) {
    // At pitch +90° only y - z matters, at -90° only y + z; z is reported as 0.
    const std::vector<LockCase> cases = {
        {{90, 0, 0}, {90, 0, 0}},     {{90, 30, 0}, {90, 30, 0}},      {{90, 30, 20}, {90, 10, 0}},
        {{90, 0, 45}, {90, 315, 0}},  {{90, -170, 100}, {90, 90, 0}},  {{450, 5, 0}, {90, 5, 0}},
        {{-90, 0, 0}, {270, 0, 0}},   {{-90, 30, 20}, {270, 50, 0}},   {{270, 10, 10}, {270, 20, 0}},
        {{-90, 0, 30}, {270, 30, 0}}, {{-90, 200, 200}, {270, 40, 0}}, {{-450, 1, 2}, {270, 3, 0}},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE("Euler" + Str(c.in));
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.EulerAngles();
        ExpectAngles(e, c.out, 2e-3f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f));
    }
}

TEST(QuaternionEuler, RotationSurvivesAtAndNearTheLock) {
    // The pitches sit on the lock and just to either side of it. Close to it, a tiny change of
    // rotation can move yaw and roll a long way, so the reported angles are checked for range only
    // and the rebuilt rotation is what has to match.
    for (float x : {90.0f, -90.0f, 270.0f, 89.9999f, 90.0001f, -89.9999f, 89.99f, -89.99f, 89.9f}) {
        for (float y = -360; y <= 360; y += 17.5f) {
            for (float z = -360; z <= 360; z += 23.5f) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                ExpectInRange(e);
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f))
                    << "Euler" << Vector3{x, y, z} << " -> " << e;
            }
        }
    }
}

TEST(QuaternionEuler, NonUnitQuaternionsReportTheirRotation) {
    Quaternion q = Quaternion::Euler(20, 40, 60);
    // Tripling the components multiplies their products by nine. Sin 20° = 0.342 would then read
    // as 3.08, beyond what an arcsine accepts, unless the length is divided out.
    Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    ExpectAngles(scaled.EulerAngles(), {20, 40, 60}, 2e-3f);
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    ExpectAngles(negated.EulerAngles(), {20, 40, 60}, 2e-3f);
}

// ---- Rotating vectors -------------------------------------------------------------------------

struct RotateCase {
    Quaternion q;
    Vector3 in, out;
};

TEST(QuaternionRotate, TurnsBasisVectors) {
    // These rows pin the sign conventions: positive yaw takes forward to right, positive pitch
    // takes forward down, and positive roll takes right to up. For Euler(90, 90, 90), right goes
    // up by roll, forward by pitch and back to right by yaw. The axis {0, 5, 0} shows that axes
    // need not be of unit length, and 120 degrees about {1, 1, 1} moves each basis vector onto the
    // next.
    const std::vector<RotateCase> cases = {
        {Quaternion::Identity(), {1, 2, 3}, {1, 2, 3}},
        {Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {Quaternion::Euler(0, 90, 0), Vector3::Right(), Vector3::Back()},
        {Quaternion::Euler(0, 90, 0), Vector3::Up(), Vector3::Up()},
        {Quaternion::Euler(0, -90, 0), Vector3::Forward(), Vector3::Left()},
        {Quaternion::Euler(0, 180, 0), Vector3::Forward(), Vector3::Back()},
        {Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {Quaternion::Euler(90, 0, 0), Vector3::Up(), Vector3::Forward()},
        {Quaternion::Euler(-90, 0, 0), Vector3::Forward(), Vector3::Up()},
        {Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(0, 0, 90), Vector3::Up(), Vector3::Left()},
        {Quaternion::Euler(90, 90, 90), Vector3::Right(), Vector3::Right()},
        {Quaternion::Euler(90, 90, 90), Vector3::Up(), Vector3::Forward()},
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(180, {1, 1, 0}), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(120, {1, 1, 1}), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(120, {1, 1, 1}), Vector3::Up(), Vector3::Forward()},
        {Quaternion::AngleAxis(45, Vector3::Forward()), {2, 0, 0}, {std::sqrt(2.0f), std::sqrt(2.0f), 0}},
    };
    for (const RotateCase& c : cases) {
        EXPECT_TRUE(Near(c.q * c.in, c.out, 1e-5f)) << c.q << " * " << c.in;
    }
}

TEST(QuaternionRotate, ComposesRightToLeftAndKeepsLengths) {
    Quaternion a = Quaternion::Euler(10, 70, -30), b = Quaternion::Euler(-45, 12, 88);
    for (Vector3 v : {Vector3{1, 2, 3}, Vector3{-4, 0.5f, 2}, Vector3{0, 0, 0}}) {
        // In a * b the right-hand rotation acts first, as with matrices. Swapping the operands
        // would generally give another result.
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
        EXPECT_NEAR((a * v).Magnitude(), v.Magnitude(), 1e-5f);
    }
}

// ---- Angle-axis ---------------------------------------------------------------------------------

TEST(QuaternionAngleAxis, RoundTripsAndKeepsSmallAngles) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    // The angles lie between 0 and 180, where angle and axis come back as they went in. The two
    // smallest matter most: the cosine of half of 0.01 degrees rounds to 1 in float, so an angle
    // taken from w alone would come back as 0.
    const std::vector<Case> cases = {{90, {0, 1, 0}}, {30, {1, 0, 0}},    {179, {0, 0, 1}},
                                     {45, {1, 2, 3}}, {0.01f, {0, 1, 0}}, {1e-3f, {1, 0, 0}}};
    for (const Case& c : cases) {
        float degrees;
        Vector3 axis;
        Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        // Part of the tolerance scales with the angle: about 0.0018 at 179 degrees, but only
        // 0.00001 at 0.001 degrees, tight enough to catch a small angle lost to rounding.
        EXPECT_NEAR(degrees, c.degrees, 1e-5f + c.degrees * 1e-5f);
        EXPECT_TRUE(Near(axis, c.axis.Normalized(), 1e-3f));
    }
    // A negative angle is the positive one about the opposite axis.
    float degrees;
    Vector3 axis;
    Quaternion::AngleAxis(-60, Vector3::Up()).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 60, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3::Down(), 1e-6f));
}

TEST(QuaternionAngleAxis, ZeroAxisOrAngleIsIdentity) {
    // A zero axis has no direction to turn about, so the angle is ignored.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(0, Vector3::Up()), Quaternion::Identity(), 0));
    // Half of 360 degrees has cosine -1, so this is the negated identity: the same rotation with
    // different components, hence no exact comparison.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(360, Vector3::Up()), Quaternion::Identity(), 1e-4f));
    float degrees;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0);
    // No turn has no particular axis. The test leaves the choice open but requires unit length, so
    // that the result can be used as a direction.
    EXPECT_NEAR(axis.Magnitude(), 1, 1e-6f);
}

TEST(QuaternionAngle, MeasuresSmallAndLargeTurns) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Right())),
                0.01f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(90, Vector3::Up())), 90,
                1e-4f);
    // The angle is that of the shorter way round: 270 degrees one way is 90 the other, and from 10
    // to 350 is 20 degrees through 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90,
                1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20, 1e-4f);
    Quaternion q = Quaternion::Euler(12, 34, 56);
    // Opposite signs are the same rotation, so the angle is exactly 0 and not 360.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0);
}

// ---- Look and from-to rotations -------------------------------------------------------------------

TEST(QuaternionLookRotation, FacesForwardWithUpAsUprightAsPossible) {
    struct Case {
        Vector3 forward, up;
    };
    // Some up vectors are not perpendicular to forward, but none is parallel to it, since the
    // expected axes below need a non-zero cross product.
    const std::vector<Case> cases = {
        {{0, 0, 1}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}},         {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},  {{1, 1, 1}, {0, 1, 0}},          {{0, -1, 1}, {0, 1, 0}},
        {{3, -2, -5}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}},          {{0, 0, 1}, {0, 1, 1}},
        {{1, 0, 0}, {0, 0, 1}},   {{0.2f, 0.9f, 0.1f}, {0, 1, 0}}, {{-1, -1, -1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("forward " + Str(c.forward) + " up " + Str(c.up));
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
        Vector3 f = c.forward.Normalized();
        // The cross product's length depends on the angle between up and forward, so it has to be
        // normalised. For forward {0, 0, 1} and up {0, 1, 1}, right is {1, 0, 0} and the up
        // actually reached is {0, 1, 0}.
        Vector3 right = Vector3::Cross(c.up, f).Normalized();
        EXPECT_TRUE(Near(q * Vector3::Forward(), f, 1e-5f));
        EXPECT_TRUE(Near(q * Vector3::Right(), right, 1e-5f));
        EXPECT_TRUE(Near(q * Vector3::Up(), Vector3::Cross(f, right), 1e-5f));
        // The up axis may tilt away from the requested one but must stay on its side, or the view
        // would be upside down.
        EXPECT_GT(Vector3::Dot(q * Vector3::Up(), c.up), 0);
    }
}

TEST(QuaternionLookRotation, MatchesYawAndPitchAngles) {
    ExpectAngles(Quaternion::LookRotation(Vector3::Right()).EulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectAngles(Quaternion::LookRotation(Vector3::Back()).EulerAngles(), {0, 180, 0}, 1e-3f);
    ExpectAngles(Quaternion::LookRotation(Vector3::Left()).EulerAngles(), {0, 270, 0}, 1e-3f);
    // Looking down is positive pitch, so equal parts down and forward give 45 and not 315.
    ExpectAngles(Quaternion::LookRotation({0, -1, 1}).EulerAngles(), {45, 0, 0}, 1e-3f);
    // Facing right with forward as up: rolled so that right points up.
    ExpectAngles(Quaternion::LookRotation({1, 0, 0}, {0, 0, 1}).EulerAngles(), {0, 90, 90}, 1e-3f);
}

TEST(QuaternionLookRotation, StraightUpOrDownPitchesWithoutRoll) {
    // Forward parallel to up leaves the sideways axis undefined. The expected fallback is a pure
    // pitch that keeps right where it was: 270 for straight up, 90 for straight down.
    Quaternion up = Quaternion::LookRotation(Vector3::Up());
    EXPECT_TRUE(Near(up * Vector3::Forward(), Vector3::Up(), 1e-6f));
    EXPECT_TRUE(Near(up * Vector3::Right(), Vector3::Right(), 1e-6f));
    ExpectAngles(up.EulerAngles(), {270, 0, 0}, 1e-3f);
    Quaternion down = Quaternion::LookRotation(Vector3::Down(), Vector3::Up());
    EXPECT_TRUE(Near(down * Vector3::Forward(), Vector3::Down(), 1e-6f));
    ExpectAngles(down.EulerAngles(), {90, 0, 0}, 1e-3f);
    // Any forward with itself as up faces that way.
    Quaternion q = Quaternion::LookRotation({1, 2, 3}, {2, 4, 6});
    EXPECT_TRUE(Near(q * Vector3::Forward(), Vector3{1, 2, 3}.Normalized(), 1e-5f));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Forward(), Vector3::Zero()) * Vector3::Forward(),
                     Vector3::Forward(), 1e-6f));
}

TEST(QuaternionLookRotation, ZeroForwardIsIdentity) {
    // There is nothing to face, so the result is the exact identity rather than a division by a
    // zero length.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionFromTo, TurnsOneDirectionOntoTheOtherByTheShortestArc) {
    struct Case {
        Vector3 from, to;
    };
    // The rows include unequal lengths, which must not matter, an almost equal pair and almost
    // opposite pairs, where the cross product that gives the axis nearly vanishes.
    const std::vector<Case> cases = {
        {{0, 0, 1}, {1, 0, 0}},      {{0, 0, 1}, {0, 1, 0}},        {{1, 2, 3}, {-3, 1, 0.5f}},
        {{0, 0, 2}, {0, 0, 5}},      {{0, 1, 0}, {1, 1, 0}},        {{0, 0, 1}, {1e-3f, 0, 1}},
        {{1, 0, 0}, {-1, 1e-3f, 0}}, {{5, 5, 5}, {-1, -1, -0.99f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + Str(c.from) + " to " + Str(c.to));
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
        // Reaching the target is not enough, since a rotation could also twist about it. Only the
        // shortest arc turns by exactly the angle between the directions, for example 45 degrees
        // from {0, 1, 0} to {1, 1, 0}.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), AngleBetween(c.from, c.to), 1e-4);
    }
}

TEST(QuaternionFromTo, OppositeDirectionsTurnHalfWayRound) {
    Quaternion turn = Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back());
    EXPECT_TRUE(Near(turn * Vector3::Forward(), Vector3::Back(), 1e-6f));
    EXPECT_TRUE(Near(turn * Vector3::Up(), Vector3::Up(), 1e-6f));  // a turn about up
    // Exactly opposite directions have a zero cross product, so an axis must be picked. Here any
    // perpendicular one will do: only the landing point and the 180 degrees are checked.
    Quaternion flip = Quaternion::FromToRotation(Vector3::Up(), Vector3::Down());
    EXPECT_TRUE(Near(flip * Vector3::Up(), Vector3::Down(), 1e-6f));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), flip), 180, 1e-4f);
    Quaternion any = Quaternion::FromToRotation({1, 2, 3}, {-1, -2, -3});
    EXPECT_TRUE(Near(any * Vector3{1, 2, 3}, {-1, -2, -3}, 1e-5f));
}

TEST(QuaternionFromTo, SameOrZeroDirectionsAreIdentity) {
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation({1, 2, 3}, {2, 4, 6}), Quaternion::Identity(), 1e-4f));
    // With no direction on one side there is no arc to follow, whichever argument is zero.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Up(), Vector3::Zero()), Quaternion::Identity());
}

// ---- Inverse ----------------------------------------------------------------------------------

TEST(QuaternionInverse, UndoesTheRotation) {
    // The second triple has a pitch of -90, so inversion is also tried at gimbal lock.
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{-90, 45, 0}, Vector3{170, -170, 90}}) {
        Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity(), 1e-4f));
        EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity(), 1e-4f));
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, -2, 3}), {1, -2, 3}, 1e-5f));
    }
    // A scaled quaternion inverts to the reciprocal scale.
    Quaternion q{0, 0, 0, 2};
    // The inverse is the conjugate divided by the squared length: w becomes 2 / 4 = 0.5. For the
    // all-zero quaternion that would divide by 0, so the identity stands in.
    EXPECT_EQ(Quaternion::Inverse(q), (Quaternion{0, 0, 0, 0.5f}));
    EXPECT_EQ(Quaternion::Inverse(Quaternion{0, 0, 0, 0}), Quaternion::Identity());
}

// ---- Blends -------------------------------------------------------------------------------------

TEST(QuaternionLerp, BlendsNormalisedAndTheShortWay) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0), a, 1e-5f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 1), b, 1e-5f));
    // Halfway along the chord is also halfway along the arc, so 45 degrees is right here. At other
    // fractions a normalised straight blend does not turn at a steady rate.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f));
    // Lerp clamps t to [0, 1], so 7 acts as 1 and -1 as 0.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 7), b, 1e-5f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1), a, 1e-5f));
    for (float t : {0.1f, 0.33f, 0.5f, 0.8f}) {
        Quaternion q = Quaternion::Lerp(a, b, t);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
    }
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The dot product of a and negB is negative. Blending without flipping one of them would go
    // the long way round, to a yaw of -135 instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f));
    // Unclamped keeps going past the end, along the chord: 2 atan((2 sin 10°) / (2 cos 10° - 1)).
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::LerpUnclamped(a, Quaternion::Euler(0, 20, 0), 2)), 39.41296f,
                1e-3f);
}

// One expectation: the blend from a to b at t must be the same rotation as expected.
struct SlerpCase {
    Quaternion a, b;
    float t;
    Quaternion expected;
};

TEST(QuaternionSlerp, HitsTheArcAtConstantSpeed) {
    const Quaternion id = Quaternion::Identity();
    // 270 degrees is 90 the other way, so half of it is -45. Equal ends and the 0.01 degree turn
    // cover angles whose sine, the usual divisor in this blend, is zero or nearly so. The last two
    // rows show t clamped at both ends.
    const std::vector<SlerpCase> cases = {
        {id, Quaternion::AngleAxis(90, Vector3::Up()), 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
        {id, Quaternion::AngleAxis(90, Vector3::Up()), 0.25f, Quaternion::AngleAxis(22.5f, Vector3::Up())},
        {id, Quaternion::AngleAxis(170, Vector3::Right()), 0.5f, Quaternion::AngleAxis(85, Vector3::Right())},
        {id, Quaternion::AngleAxis(179, Vector3::Forward()), 0.1f,
         Quaternion::AngleAxis(17.9f, Vector3::Forward())},
        {id, Quaternion::AngleAxis(270, Vector3::Up()), 0.5f, Quaternion::AngleAxis(-45, Vector3::Up())},
        {Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 90, 0), 0.5f, Quaternion::Euler(0, 60, 0)},
        {id, Quaternion::AngleAxis(0.01f, Vector3::Up()), 0.5f, Quaternion::AngleAxis(0.005f, Vector3::Up())},
        {Quaternion::Euler(10, 20, 30), Quaternion::Euler(10, 20, 30), 0.5f, Quaternion::Euler(10, 20, 30)},
        {id, Quaternion::AngleAxis(90, Vector3::Up()), 3, Quaternion::AngleAxis(90, Vector3::Up())},
        {id, Quaternion::AngleAxis(90, Vector3::Up()), -2, id},
    };
    for (const SlerpCase& c : cases) {
        Quaternion q = Quaternion::Slerp(c.a, c.b, c.t);
        EXPECT_TRUE(SameRotation(q, c.expected, 1e-3f)) << c.a << " -> " << c.b << " at " << c.t;
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-6f);
    }
    Quaternion a = Quaternion::Euler(5, 10, 15), b = Quaternion::Euler(80, -100, 40);
    float total = Quaternion::Angle(a, b);
    // Steps of 0.125 are exact in float, so the nine samples end at t = 1 precisely.
    for (float t = 0; t <= 1.0001f; t += 0.125f) {
        Quaternion q = Quaternion::Slerp(a, b, t);
        // The angle from a must grow in proportion to t, and the angle left to b shrink to match.
        // Together they add up to the whole angle, which places q on the shortest arc and not
        // merely at the right distance from a.
        EXPECT_NEAR(Quaternion::Angle(a, q), t * total, 2e-3f);
        EXPECT_NEAR(Quaternion::Angle(q, b), (1 - t) * total, 2e-3f);
    }
    EXPECT_TRUE(SameRotation(
        Quaternion::SlerpUnclamped(Quaternion::Identity(), Quaternion::AngleAxis(30, Vector3::Up()), 2),
        Quaternion::AngleAxis(60, Vector3::Up()), 1e-3f));
}

TEST(QuaternionRotateTowards, StepsByAtMostTheGivenAngle) {
    Quaternion from = Quaternion::Identity(), to = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30),
                             Quaternion::AngleAxis(30, Vector3::Up()), 1e-3f));
    // A step that reaches or passes the target must return the target itself, component for
    // component, so that callers can test for arrival with ==.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 90), to);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 500), to);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 0), from, 1e-5f));
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
    // Stepping repeatedly arrives and stays.
    Quaternion q = Quaternion::Euler(0, 0, 0), goal = Quaternion::Euler(40, -120, 10);
    float last = Quaternion::Angle(q, goal);
    // Two orientations are at most 180 degrees apart, so 20 steps of 10 are enough to arrive.
    for (int i = 0; i < 20; ++i) {
        q = Quaternion::RotateTowards(q, goal, 10);
        float now = Quaternion::Angle(q, goal);
        // A step closes 10 degrees, or whatever is left if that is less. After arrival last is
        // near 0, so the expected change is too.
        EXPECT_NEAR(last - now, std::min(10.0f, last), 2e-3f);
        last = now;
    }
    EXPECT_EQ(q, goal);
    // A negative step turns away, stopping at the opposite orientation.
    Quaternion away = Quaternion::RotateTowards(from, Quaternion::AngleAxis(170, Vector3::Up()), -30);
    // Only 10 degrees separate 170 from the opposite orientation, so the step of 30 is cut to 10.
    // A full step would pass 180 and come nearer again, to 160.
    EXPECT_NEAR(Quaternion::Angle(away, Quaternion::AngleAxis(170, Vector3::Up())), 180, 1e-3f);
}

}  // namespace
