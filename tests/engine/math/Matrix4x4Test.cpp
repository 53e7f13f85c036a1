/*
 * Checks how 4x4 matrices are built, multiplied, inverted, decomposed and used as camera
 * transforms, against hand-worked numbers or against the same result reached another way, such as
 * through quaternions. Results made of small integers are mostly compared exactly, while those
 * that pass through trigonometry or division get a tolerance. The transform tests loop over one
 * constant table of poses. No test changes shared state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestSupport.h"

namespace {

using namespace MathTest;

// The brace lists below fill the members by position. Swapping position and scale here would still
// compile, and would silently swap their values in the table.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Rows two to four vary one part alone, so a failure there points at that part. Scales stay
// positive: a zero would make the matrix singular and break the inverse test, and two negative
// axes equal a half turn, which leaves the decomposition without a single answer.
const std::vector<Pose> kPoses = {
    {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Identity(), {1, 1, 1}},
    {{0, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{0, 0, 0}, Quaternion::Identity(), {2, 3, 4}},
    {{-5, 0.5f, 12}, Quaternion::Euler(30, -60, 15), {0.5f, 2, 1.5f}},
    {{100, -200, 3}, Quaternion::Euler(-89, 170, 45), {3, 3, 3}},
    {{0.1f, 0.2f, 0.3f}, Quaternion::AngleAxis(123, {1, -2, 0.5f}), {1, 0.25f, 4}},
};

TEST(Matrix4x4, DefaultsToIdentityAndStoresColumns) {
    Matrix4x4 m;
    EXPECT_EQ(m, Matrix4x4::Identity());
    // Compares with literals, since the check above would also pass if the default constructor and
    // Identity() shared a mistake.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), r == c ? 1.0f : 0.0f);
    for (float v : Matrix4x4::Zero().m) EXPECT_EQ(v, 0);
    // Column-major: the translation is in elements 12, 13, 14, as OpenGL expects.
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    // Row 0, column 3 is element 3 * 4 + 0 = 12, so indexing, GetColumn and GetRow must all agree
    // with the flat array.
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(t.GetColumn(3), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(t.GetRow(0), (Vector4{1, 0, 0, 1}));
    Matrix4x4 f = Matrix4x4::FromColumns({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.m[i], float(i + 1));
    // Row 1 lies in elements 1, 5, 9 and 13, so column 2, which held 9, 10, 11, 12, loses only its
    // 10.
    f.SetRow(1, {0, 0, 0, 0});
    EXPECT_EQ(f.GetColumn(2), (Vector4{9, 0, 11, 12}));
}

TEST(Matrix4x4, MultipliesRowsByColumns) {
    // The arguments are columns, so the literals read as the transpose of the matrix.
    Matrix4x4 a = Matrix4x4::FromColumns({1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16});
    Matrix4x4 b =
        Matrix4x4::FromColumns({17, 21, 25, 29}, {18, 22, 26, 30}, {19, 23, 27, 31}, {20, 24, 28, 32});
    // a has rows (1 2 3 4) ... (13 14 15 16); (a*b)(0,0) = 1*17 + 2*21 + 3*25 + 4*29.
    Matrix4x4 p = a * b;
    // Swapped operands would show up here: (b*a)(0,0) is 17*1 + 18*5 + 19*9 + 20*13 = 538.
    EXPECT_EQ(p(0, 0), 250);
    EXPECT_EQ(p(0, 3), 1 * 20 + 2 * 24 + 3 * 28 + 4 * 32);
    EXPECT_EQ(p(3, 0), 13 * 17 + 14 * 21 + 15 * 25 + 16 * 29);
    EXPECT_EQ(p(2, 1), 9 * 18 + 10 * 22 + 11 * 26 + 12 * 30);
    EXPECT_EQ(a * Matrix4x4::Identity(), a);
    EXPECT_EQ(Matrix4x4::Identity() * a, a);
    EXPECT_EQ(a * Vector4(1, 0, 0, 0), a.GetColumn(0));
    // A vector of ones sums each row: 1 + 2 + 3 + 4 = 10 for the first, 13 + 14 + 15 + 16 = 58 for
    // the last.
    EXPECT_EQ(a * Vector4(1, 1, 1, 1), (Vector4{10, 26, 42, 58}));
    EXPECT_EQ(Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Translate({10, 20, 30}),
              Matrix4x4::Translate({11, 22, 33}));
}

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenMove) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, -2, 3}, {-0.5f, 4, 0.25f}};
    for (const Pose& pose : kPoses) {
        Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        // The rightmost factor acts on a point first, so this product scales, then rotates, then
        // moves.
        EXPECT_TRUE(Near(m,
                         Matrix4x4::Translate(pose.position) * Matrix4x4::Rotate(pose.rotation) *
                             Matrix4x4::Scale(pose.scale),
                         1e-5f));
        for (Vector3 p : points) {
            // Works the answer out without a matrix. With scale {2, 3, 4} and no turn or move, {1,
            // -2, 3} goes to {2, -6, 12}.
            Vector3 expected = pose.position + pose.rotation * Vector3::Scale(pose.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
            // The bottom row of such a matrix is (0 0 0 1), so w stays 1 and the multiply that
            // divides by w must match the 3x4 one.
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
            // A direction is turned and scaled but not moved, hence no position in the expected
            // value.
            EXPECT_TRUE(Near(m.MultiplyVector(p), pose.rotation * Vector3::Scale(pose.scale, p), 1e-4f));
        }
    }
}

TEST(Matrix4x4, RotateMatchesQuaternionOnBasisVectors) {
    const Quaternion rotations[] = {Quaternion::Euler(0, 90, 0), Quaternion::Euler(90, 0, 0),
                                    Quaternion::Euler(0, 0, 90), Quaternion::Euler(12, 34, 56),
                                    Quaternion::AngleAxis(200, {1, 1, 1})};
    for (const Quaternion& q : rotations) {
        Matrix4x4 m = Matrix4x4::Rotate(q);
        for (Vector3 v : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
            EXPECT_TRUE(Near(m.MultiplyVector(v), q * v, 1e-6f));
        // A determinant of 1 rules out a mirror image, which would give -1. The product below is
        // the identity only if the columns are perpendicular and of unit length.
        EXPECT_NEAR(m.Determinant(), 1, 1e-5f);
        EXPECT_TRUE(Near(Matrix4x4::Transpose(m) * m, Matrix4x4::Identity(), 1e-6f));
    }
    // A denormalised quaternion still gives a pure rotation.
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(Near(Matrix4x4::Rotate({q.x * 2, q.y * 2, q.z * 2, q.w * 2}), Matrix4x4::Rotate(q), 1e-6f));
}

TEST(Matrix4x4, InverseUndoesTransforms) {
    for (const Pose& pose : kPoses) {
        Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        Matrix4x4 inv = Matrix4x4::Inverse(m);
        // Both orders are tried because rounding errors differ between them.
        EXPECT_TRUE(Near(m * inv, Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(Near(inv * m, Matrix4x4::Identity(), 1e-4f));
        Vector3 p{3, -1, 2};
        EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f));
    }
    // A general matrix with a hand-checked integer inverse.
    Matrix4x4 a = Matrix4x4::FromColumns({2, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    // The matrix a doubles x and adds the old x to w, so the inverse halves x and takes that half
    // off w. Its bottom row is not (0 0 0 1), so a shortcut meant for affine matrices would fail
    // here.
    Matrix4x4 expected =
        Matrix4x4::FromColumns({0.5f, 0, 0, -0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    EXPECT_TRUE(Near(Matrix4x4::Inverse(a), expected, 1e-6f));
    Matrix4x4 g = Matrix4x4::FromColumns({4, 3, 2, 1}, {1, 5, 2, 0}, {0, 1, 6, 2}, {3, 0, 1, 7});
    EXPECT_TRUE(Near(g * Matrix4x4::Inverse(g), Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(Near(Matrix4x4::Inverse(Matrix4x4::Inverse(g)), g, 1e-4f));
}

TEST(Matrix4x4, SingularMatricesInvertToZero) {
    EXPECT_EQ(Matrix4x4::Inverse(Matrix4x4::Scale({1, 0, 1})), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Inverse(Matrix4x4::Zero()), Matrix4x4::Zero());
    // The second column is twice the first, so the determinant is 0. Small integers are exact in
    // float, which allows a comparison without tolerance.
    Matrix4x4 rank3 = Matrix4x4::FromColumns({1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1});
    EXPECT_EQ(rank3.Determinant(), 0);
    EXPECT_EQ(Matrix4x4::Inverse(rank3), Matrix4x4::Zero());
}

TEST(Matrix4x4, DeterminantAndTranspose) {
    EXPECT_EQ(Matrix4x4::Identity().Determinant(), 1);
    EXPECT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24);
    EXPECT_EQ(Matrix4x4::Scale({-1, 1, 1}).Determinant(), -1);
    EXPECT_EQ(Matrix4x4::Translate({5, 6, 7}).Determinant(), 1);
    Matrix4x4 g = Matrix4x4::FromColumns({4, 3, 2, 1}, {1, 5, 2, 0}, {0, 1, 6, 2}, {3, 0, 1, 7});
    Matrix4x4 t = Matrix4x4::Transpose(g);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), g(c, r));
    // The determinant of g is 577, so the tolerance is wider than for values near 1.
    EXPECT_NEAR(t.Determinant(), g.Determinant(), 1e-3f);
}

TEST(Matrix4x4, DecomposesTrs) {
    for (const Pose& pose : kPoses) {
        Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        EXPECT_TRUE(Near(m.GetPosition(), pose.position, 1e-6f));
        EXPECT_TRUE(Near(m.GetLossyScale(), pose.scale, 1e-5f));
        // Scale has to be divided out of the columns before a rotation can be read from them. The
        // comparison is by rotation because q and -q turn alike.
        EXPECT_TRUE(SameRotation(m.GetRotation(), pose.rotation, 1e-3f));
    }
}

TEST(Matrix4x4, PerspectiveMapsTheViewVolumeToClipSpace) {
    const float fov = 60, aspect = 16.0f / 9.0f, n = 0.3f, f = 100;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // The camera looks down -z: the near and far plane centres land at depth -1 and 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -n}), {0, 0, -1}, 1e-5f));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -f}), {0, 0, 1}, 1e-4f));
    // The top edge of the field of view and the right edge (aspect times wider) land on 1.
    float d = 10, halfHeight = d * std::tan(fov * 0.5f * 3.14159265f / 180);
    // At distance 10 and a 60 degree field of view, half the height is 10 * tan 30° = 5.77 and
    // half the width 5.77 * 16 / 9 = 10.26.
    EXPECT_NEAR(p.MultiplyPoint({0, halfHeight, -d}).y, 1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({halfHeight * aspect, 0, -d}).x, 1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({-halfHeight * aspect, -halfHeight, -d}).x, -1, 1e-5f);
    // Clip w is the distance in front of the camera.
    EXPECT_NEAR((p * Vector4{0, 0, -d, 1}).w, d, 1e-6f);
    // Depth grows with distance.
    EXPECT_LT(p.MultiplyPoint({0, 0, -1}).z, p.MultiplyPoint({0, 0, -2}).z);
}

TEST(Matrix4x4, OrthographicMapsTheBoxToTheUnitCube) {
    Matrix4x4 o = Matrix4x4::Orthographic(-4, 4, -3, 3, 0.5f, 50);
    // The near and far arguments are distances, so the corners have negative z.
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -3, -0.5f}), {-1, -1, -1}, 1e-5f));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 3, -50}), {1, 1, 1}, 1e-5f));
    // Depth is linear here, so the midpoint (0.5 + 50) / 2 = 25.25 lands on 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -25.25f}), {0, 0, 0}, 1e-5f));
    Matrix4x4 screen = Matrix4x4::Orthographic(0, 1080, 0, 1920, -1, 1);
    EXPECT_TRUE(Near(screen.MultiplyPoint({540, 960, 0}), {0, 0, 0}, 1e-5f));
}

TEST(Matrix4x4, LookAtPutsTheTargetStraightAheadDownMinusZ) {
    Vector3 eye{0, 0, -10}, target{0, 0, 0};
    Matrix4x4 view = Matrix4x4::LookAt(eye, target);
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(target), {0, 0, -10}, 1e-5f));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye), {0, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4({1, 0, 0}), {1, 0, -10}, 1e-5f));  // world right stays right
    EXPECT_TRUE(Near(view.MultiplyPoint3x4({0, 1, 0}), {0, 1, -10}, 1e-5f));  // world up stays up

    struct Case {
        Vector3 eye, target, up;
    };
    // The last two rows have no usable sideways direction. LookAt must then fall back the same way
    // as LookRotation, which supplies the expected facing.
    const std::vector<Case> cases = {
        {{3, 4, 5}, {0, 0, 0}, {0, 1, 0}},
        {{-2, 10, 1}, {1, 0, -3}, {0, 1, 0}},
        {{0, 5, 0}, {0, 0, 0}, {0, 0, 1}},
        {{0, 5, 0}, {0, 0, 0}, {0, 1, 0}},  // straight down with up along the view
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},  // eye on the target
    };
    for (const Case& c : cases) {
        Matrix4x4 v = Matrix4x4::LookAt(c.eye, c.target, c.up);
        Quaternion facing = Quaternion::LookRotation(c.target - c.eye, c.up);
        // The inverse takes world points into the eye's frame, where forward is +z, and the scale
        // then flips z. For the first view above, the target goes to {0, 0, 10} and then {0, 0,
        // -10}.
        Matrix4x4 expected =
            Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Inverse(Matrix4x4::TRS(c.eye, facing, Vector3::One()));
        EXPECT_TRUE(Near(v, expected, 1e-5f)) << c.eye << " -> " << c.target;
        float dist = Vector3::Distance(c.eye, c.target);
        EXPECT_TRUE(Near(v.MultiplyPoint3x4(c.target), {0, 0, -dist}, 1e-4f));
        // Through a projection the target lands in the centre of the screen.
        if (dist > 0) {
            // An eye on its target is skipped: clip w would be 0 there, leaving nothing to divide
            // by.
            Vector3 ndc = (Matrix4x4::Perspective(60, 1.5f, 0.1f, 100) * v).MultiplyPoint(c.target);
            EXPECT_NEAR(ndc.x, 0, 1e-5f);
            EXPECT_NEAR(ndc.y, 0, 1e-5f);
        }
    }
}

}  // namespace
