/*
 * Gives math tests readable output and tolerant comparisons for vectors, quaternions and matrices.
 * The stream operators print the values, and the comparison helpers return an AssertionResult
 * whose failure text uses those operators, so they are meant to be wrapped in EXPECT_TRUE or
 * ASSERT_TRUE.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {
// Readable failure messages for the math types.
inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
// These operators live in the Engine namespace so that argument-dependent lookup finds them from
// inside gtest's own printing code.
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Vector4 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
// Prints row by row through m(r, c), so an identity matrix begins "[1 0 0 0; 0 1 0 0; ".
inline std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    os << "[";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) os << m(r, c) << (c < 3 ? " " : "");
        os << (r < 3 ? "; " : "]");
    }
    return os;
}
}  // namespace Engine

namespace MathTest {

using namespace Engine;

// The tolerance bounds the straight-line distance, not each component. A NaN distance fails,
// because the comparison with it is false.
inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance) {
    float d = Vector3::Distance(actual, expected);
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is " << d << " away from " << expected;
}

inline testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance) {
    float d = Vector2::Distance(actual, expected);
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is " << d << " away from " << expected;
}

// Same orientation (q and -q are the same rotation), to within `degrees`.
inline testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                             float degrees = 1e-3f) {
    float a = Quaternion::Angle(actual, expected);
    if (a <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is " << a << " degrees from " << expected;
}

inline testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that NaN counts as a difference; a plain > would let it pass.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            // The index counts through m in storage order, which need not match the row order of
            // the printed matrix.
            return testing::AssertionFailure()
                   << actual << " differs from " << expected << " at element " << i;
        }
    }
    return testing::AssertionSuccess();
}

// Difference of two angles in degrees, wrapped into [0, 180].
inline float AngleGap(float a, float b) {
    // The remainder lies in [0, 360), and anything over half a turn is measured the other way: 350
    // and 10 differ by 340, which becomes 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace MathTest
