/*
 * Checks that tween animations described in JSON on a scene component play on start or wait for
 * their id, and that bad descriptions fail the load. Load writes an animation list into the scene
 * asset, loads it and sets the door and knob pointers that the checks read. The tests then move
 * time with Step, in frames of 0.1 s, so each expected pose follows from the seconds elapsed.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/tween/TweenAnimation.h"
#include "tests/engine/tween/TweenFixture.h"

namespace Engine::Testing {
namespace {

// A door whose "open" animations (a move of its own and a scale of its knob) wait to be asked
// for, and a spin that plays on start.
class TweenAnimationTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
    }
    // Returns the load error's text, or an empty string on success. The pointers are set on
    // success alone: after an error they keep their earlier values, so a test must check the
    // result before using them.
    std::string Load(const std::string& animations) {
        WriteAsset("scenes/Main.json", R"({"objects": [
            {"id": "door", "name": "Door", "components": [{"type": "TweenAnimation", "animations": )" +
                                           animations + R"(}]},
            {"id": "knob", "name": "Knob"}]})");
        try {
            app->LoadSceneNow("Main");
        } catch (const LoadError& e) {
            return e.what();
        }
        door = scene().FindFirst<TweenAnimation>();
        knob = &scene().FindObject("Knob")->GetTransform();
        return "";
    }
    Transform& Door() { return door->GetTransform(); }
    TweenAnimation* door = nullptr;
    Transform* knob = nullptr;
};

constexpr const char* kDoor = R"([
    {"id": "open", "kind": "Move", "to": [0, 2, 0], "duration": 1, "ease": "Linear", "playOnStart": false},
    {"id": "spin", "kind": "Rotate", "to": [0, 0, 360], "duration": 1, "ease": "Linear", "loops": -1},
    {"id": "open", "kind": "Scale", "to": [2, 2, 2], "duration": 1, "ease": "Linear", "playOnStart": false,
     "target": {"ref": "knob", "component": "Transform"}}
])";

TEST_F(TweenAnimationTest, AnimationsPlayOnStartOrWaitToBeRestartedByTheirId) {
    ASSERT_EQ(Load(kDoor), "");
    // Half of the one-second turn gives 360 × 0.5 = 180 degrees; both "open" animations are still
    // waiting.
    Step(5);
    EXPECT_NEAR(Door().EulerAngles().z, 180, 0.1f) << "the spin plays on start";
    ExpectNear(Door().Position(), {});
    ExpectNear(knob->LocalScale(), {1, 1, 1});

    // Both entries sharing the id are counted. After 0.5 s the door has moved 2 × 0.5 = 1 and the
    // knob has grown to 1 + (2 - 1) × 0.5 = 1.5.
    EXPECT_EQ(door->RestartById("open"), 2);
    Step(5);
    ExpectNear(Door().Position(), {0, 1, 0});
    ExpectNear(knob->LocalScale(), {1.5f, 1.5f, 1.5f});
    Step(10);
    ExpectNear(Door().Position(), {0, 2, 0});
    // A completed animation is kept: a restart plays it again from its start.
    door->RestartById("open");
    // One frame into the replay the door is at 2 × 0.1 = 0.2, not at the end it had reached.
    Step(1);
    ExpectNear(Door().Position(), {0, 0.2f, 0});
    EXPECT_EQ(door->PauseById("open"), 2);
    Step(5);
    ExpectNear(Door().Position(), {0, 0.2f, 0});
    EXPECT_EQ(door->RestartById("shut"), 0);
}

TEST_F(TweenAnimationTest, BadAnimationsAreLoadErrors) {
    struct Case {
        const char* animations;
        const char* error;
    };
    // Each expected text is the path to the offending key, counted from zero. Loops of -1 are
    // accepted in kDoor, so -2 lies just outside the range.
    for (const Case& c : {Case{R"([{"kind": "Wobble"}])", "/objects/0/components/0/animations/0/kind"},
                          Case{R"([{"duration": -1}])", "/objects/0/components/0/animations/0/duration"},
                          Case{R"([{"loops": -2}])", "/objects/0/components/0/animations/0/loops"},
                          Case{R"([{"speed": 1}])", "/objects/0/components/0/animations/0/speed"}}) {
        SCOPED_TRACE(c.animations);
        const std::string error = Load(c.animations);
        EXPECT_NE(error.find(std::string("scenes/Main.json: ") + c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Engine::Testing
