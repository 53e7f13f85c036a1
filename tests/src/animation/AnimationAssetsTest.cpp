/*
 * Checks animation data that comes from asset files instead of fields set in test code. One test
 * reads the tween settings shipped with the project; the other writes small JSON assets, starts
 * the app on them and steps frames until a finished move has triggered the scale chained to it.
 * Assets and the build list are written before Start, and scenes are then loaded by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/AssetDatabase.h"
#include "src/animation/DAnimation.h"
#include "src/animation/DurationData.h"
#include "src/animation/MovementAnimation.h"
#include "src/animation/TweenSettings.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Animations;

class AnimationAssetsTest : public Engine::Testing::EngineTest {};

TEST_F(AnimationAssetsTest, TheShippedTweenSettingsHoldTheStockPunchesAndShakes) {
    UseProjectAssets();
    const TweenSettings& s = TweenSettings::Current();
    // Addresses are compared, not values: both accessors must hand out the same object.
    ASSERT_EQ(&s, TweenSettings::Instance());
    EXPECT_FLOAT_EQ(s.killDelay, 0.05f);
    EXPECT_FLOAT_EQ(s.UIPunch.duration, 0.3f);
    EXPECT_EQ(s.UIPunch.ease, Engine::Ease::InOutSine);
    EXPECT_EQ(s.GameplayPunch.vibrato, 10);
    EXPECT_GT(s.UIShake.duration, 0);
    EXPECT_GT(s.GameplayShake.vibrato, 0);
}

TEST_F(AnimationAssetsTest, AScenePlacesAnAnimationWithASharedDurationAndAChain) {
    // Both ends of the range are equal, so the drawn duration is exactly 0.25 s.
    WriteAsset("Durations/Quick.json", R"({"type": "DurationData", "value": [0.25, 0.25]})");
    WriteAsset("scenes/Anim.json", R"({"objects": [
        {"id": "a", "name": "A", "components": [
            {"type": "MovementAnimation", "_endPoint": [0, 1, 0], "isDurationDataMode": true,
             "_durationData": {"asset": "Durations/Quick"}, "_ease": "Linear",
             "_onComplete": [{"ref": "b", "component": "ScaleAnimation"}]}]},
        {"id": "b", "name": "B", "components": [
            {"type": "ScaleAnimation", "to": 2, "duration": 0.25, "_playMode": "PlayByScript"}]}
    ]})");
    WriteAsset("build.json", R"({"scenes": ["scenes/Anim.json"]})");
    Start();
    app->LoadSceneNow("Anim");
    Engine::SceneObject* a = scene().FindObject("A");
    Engine::SceneObject* b = scene().FindObject("B");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->GetComponent<DAnimation>()->CalculatedDuration(), 0.25f);
    // 15 frames of 0.02 s make 0.3 s, enough for the 0.25 s move. Its completion plays the scale,
    // which has finished when 0.6 s have passed.
    app->StepFrames(15, 0.02f);
    EXPECT_NEAR(a->GetTransform().Position().y, 1, 1e-4f);
    app->StepFrames(15, 0.02f);
    EXPECT_NEAR(b->GetTransform().LocalScale().x, 2, 1e-4f);

    // A wrong value names the file and the field.
    WriteAsset("scenes/Bad.json", R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "MovementAnimation", "_loops": "often"}]}]})");
    WriteAsset("build.json", R"({"scenes": ["scenes/Anim.json", "scenes/Bad.json"]})");
    Start();
    try {
        app->LoadSceneNow("Bad");
        // Reached just when the load did not throw; FAIL ends the test here.
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("_loops"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace Zub::Testing
