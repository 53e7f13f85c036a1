#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

// A scene to put transforms in, frames of 0.1 s (exact sums in binary up to a few seconds are
// not needed: the library tolerates float drift), and a float to tween.
class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }

    Transform& MakeTransform(const std::string& name = "Target") { return Make(name)->GetTransform(); }

    // A linear tween of `value` to `end`.
    TweenHandle FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    void Step(int frames = 1, float dt = 0.1f) { Frames(frames, dt); }

    float value = 0;
    std::vector<std::string> log;
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace Engine::Testing
