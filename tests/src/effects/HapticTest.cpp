/*
 * Checks how vibration requests are thinned out and how the Android version is read. Requests go
 * through static functions that share one time gap, and the test counts what reaches the vibration
 * recorder. The version tests replace the platform reader with a counting one to show that a
 * result, or a failure, is kept for the whole run. Both the gap and the version are state of one
 * launch, so tests restart the application to clear them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/PlatformClasses.h"
#include "engine/platform/Vibration.h"
#include "src/effects/AndroidHelper.h"
#include "src/effects/DHaptic.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

class HapticTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        // The settings file is written before the base set-up so that it is already there when the
        // application starts.
        WriteAsset("Resources/HapticSettings.json",
                   R"({"type": "HapticSettings", "lightAmplitude": 40, "lightDuration": 10,
            "mediumAmplitude": 120, "mediumDuration": 30, "heavyAmplitude": 255, "heavyDuration": 80})");
        EngineTest::SetUp();
    }
    // The records belong to the current application, so after a restart the list is fetched again
    // and starts empty.
    const std::vector<Engine::VibrationRecord>& Felt() {
        return app->Get<Engine::Vibration>().Recorder()->Records();
    }
    // Advances real time in steps of 10 ms until `seconds` more have passed.
    void Wait(float seconds) { app->RunFor(seconds, 0.01f); }
};

// The limits follow from the cases: 0.2 s of game time is too soon and 0.31 s is enough. A dropped
// request does not extend the gap, as the third medium passes 0.31 s after the first, though just
// 0.11 s after the dropped one. At half speed, 0.4 s of real time is 0.2 s of game time and is
// dropped, while 0.65 s is 0.325 s and passes.
TEST_F(HapticTest, OneSharedGapOfScaledGameTimeDropsRequestsThatComeTooSoon) {
    // Reset is not a vibration but sits in the same list so that it can be timed between requests.
    enum Kind { Light, Medium, Hard, Raw, Reset };
    struct Request {
        float realWait;  // before the request
        Kind kind;
    };
    struct Case {
        const char* name;
        float timeScale;
        std::vector<Request> requests;
        int felt;
    };
    const std::vector<Case> cases = {
        {"two mediums 0.2 s apart, a third 0.31 s after the first",
         1,
         {{0, Medium}, {0.2f, Medium}, {0.11f, Medium}},
         2},
        {"a light 0.1 s after a medium is dropped, not queued",
         1,
         {{0, Medium}, {0.1f, Light}, {0.5f, Raw}},
         2},
        {"every strength shares the gap", 1, {{0, Hard}, {0.05f, Light}, {0.05f, Medium}, {0.05f, Raw}}, 1},
        {"half speed doubles the gap in real time", 0.5f, {{0, Medium}, {0.4f, Medium}, {0.25f, Medium}}, 2},
        {"a time scale of 0 lets one through", 0, {{0, Medium}, {1, Medium}, {5, Light}}, 1},
        {"a reset lets the next one through at once", 1, {{0, Medium}, {0.05f, Reset}, {0, Light}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(false);
        Wait(1);  // the clock is past the start
        app->SetTimeScale(c.timeScale);
        for (const Request& r : c.requests) {
            Wait(r.realWait);
            switch (r.kind) {
                case Light:
                    DHaptic::HapticLight();
                    break;
                case Medium:
                    DHaptic::HapticMedium();
                    break;
                case Hard:
                    DHaptic::HapticHard();
                    break;
                case Raw:
                    DHaptic::Haptic(50, 200);
                    break;
                case Reset:
                    DHaptic::ResetLastTime();
                    break;
            }
        }
        EXPECT_EQ(static_cast<int>(Felt().size()), c.felt);
    }
}

TEST_F(HapticTest, TheStrengthsComeFromTheSettingsAssetAtEachCall) {
    DHaptic::HapticLight();
    // Waiting past the gap keeps the next strength from being dropped.
    Wait(0.31f);
    DHaptic::HapticMedium();
    Wait(0.31f);
    DHaptic::HapticHard();
    ASSERT_EQ(Felt().size(), 3u);
    EXPECT_EQ(Felt()[0].durationMs, 10);
    EXPECT_EQ(Felt()[0].amplitude, 40);
    EXPECT_EQ(Felt()[1].durationMs, 30);
    EXPECT_EQ(Felt()[1].amplitude, 120);
    EXPECT_EQ(Felt()[2].durationMs, 80);
    EXPECT_EQ(Felt()[2].amplitude, 255);
}

TEST_F(HapticTest, TheGapOutlivesSceneLoadsButNotALaunch) {
    NewScene("First");
    DHaptic::HapticMedium();
    // The second request follows without a wait, so it is dropped unless the scene load clears the
    // gap.
    NewScene("Second");
    DHaptic::HapticMedium();
    EXPECT_EQ(Felt().size(), 1u);
    Wait(2);
    DHaptic::HapticMedium();
    const double deadline = DHaptic::TimeOfNextHaptic();
    // Over 2 s of game time have passed, so the next allowed time lies beyond 2; a restart sets it
    // back to 0 and the first request passes at once.
    EXPECT_GT(deadline, 2);
    Restart();
    EXPECT_EQ(DHaptic::TimeOfNextHaptic(), 0);
    DHaptic::HapticMedium();
    EXPECT_EQ(Felt().size(), 1u);
}

// Values are clamped to 1 to 100, so -5 becomes 1 and 250 becomes 100, and a device counts as old
// below 26. A platform without a value gets the default level.
TEST_F(HapticTest, ThePlatformVersionIsClampedAndReadOncePerRun) {
    struct Case {
        std::optional<int> platform;  // empty: a desktop
        int apiLevel;
        bool old;
    };
    const std::vector<Case> cases = {
        {std::nullopt, AndroidHelper::DefaultAndroidApiLevel, false},
        {0, 1, true},
        {-5, 1, true},
        {250, 100, false},
        {25, 25, true},
        {26, 26, false},
        {100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform ? std::to_string(*c.platform) : "desktop");
        Restart(false);
        int reads = 0;
        // Installed after the restart, because a restart discards the reader and the remembered
        // level.
        Engine::PlatformClasses::SetStaticIntReader([&](const std::string&, const std::string&) {
            ++reads;
            return c.platform;
        });
        EXPECT_EQ(AndroidHelper::ApiLevel(), c.apiLevel);
        EXPECT_EQ(AndroidHelper::IsOldDevice(), c.old);
        // Two queries cost one read, even when the reader returned no value.
        EXPECT_EQ(reads, 1);
    }
}

// The failure is remembered like a value: both calls throw after a single read, and the cause is
// written to stderr. After a restart the default level is back.
TEST_F(HapticTest, AFailedPlatformReadIsRaisedToItsUsers) {
    int reads = 0;
    Engine::PlatformClasses::SetStaticIntReader(
        [&](const std::string&, const std::string&) -> std::optional<int> {
            ++reads;
            throw std::runtime_error("java.lang.ClassNotFoundException");
        });
    testing::internal::CaptureStderr();
    EXPECT_THROW(AndroidHelper::ApiLevel(), std::runtime_error);
    EXPECT_THROW(AndroidHelper::IsOldDevice(), std::runtime_error);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ClassNotFoundException"), std::string::npos);
    EXPECT_EQ(reads, 1);
    Restart();
    EXPECT_EQ(AndroidHelper::ApiLevel(), AndroidHelper::DefaultAndroidApiLevel);
}

}  // namespace
}  // namespace Zub::Testing
