/*
 * Compares two- or three-component vectors by the distance between them and, on a mismatch,
 * reports both values and the gap. The tolerance is therefore a radius around the expected point,
 * not a limit per axis.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vector.h"
#include "tests/support/EngineTest.h"

namespace ControlTest {

inline testing::AssertionResult Near(Engine::Vector3 actual, Engine::Vector3 expected,
                                     float tolerance = 1e-4f) {
    const float d = Engine::Vector3::Distance(actual, expected);
    // A NaN coordinate makes the distance NaN, which fails this comparison and so is reported as a
    // failure.
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d << " away from ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
inline testing::AssertionResult Near(Engine::Vector2 actual, Engine::Vector2 expected,
                                     float tolerance = 1e-4f) {
    const float d = Engine::Vector2::Distance(actual, expected);
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is " << d
                                       << " away from (" << expected.x << ", " << expected.y << ")";
}

}  // namespace ControlTest
