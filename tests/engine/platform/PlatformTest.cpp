/*
 * Checks the services that stand between the engine and a device: vibration, analytics kept in
 * memory, lookups of phone platform classes, and the feedback player that triggers vibrations.
 * Without a phone, vibrations go to a recording device, and the application also reports each one
 * as a haptic event. The fixture gathers those events, so a test can compare what the device
 * received with what was reported.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/FeedbackPlayer.h"
#include "engine/platform/PlatformClasses.h"
#include "engine/platform/Vibration.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

// Holds the haptic reports of one test; other kinds of report are dropped, so the size of the list
// is the number of reported vibrations.
class Platform : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the subscription needs the application it provides.
        EngineTest::SetUp();
        reportId = app->Reported.Subscribe([this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "haptic") reports.push_back(fields);
        });
    }
    Vibration& Motor() { return app->Get<Vibration>(); }

    std::vector<nlohmann::json> reports;
    Event<const std::string&, const nlohmann::json&>::Id reportId = 0;
};

TEST_F(Platform, HeadlessVibrationsAreRecordedOnTheClocksAndReported) {
    ASSERT_NE(Motor().Recorder(), nullptr);
    app->SetTimeScale(0.5f);
    // Four frames of 0.25 s make 1.0 s of real time and, at half speed, 0.5 s of game time. The
    // record carries both clocks.
    Frames(4, 0.25f);
    Motor().Vibrate(40, 120);
    Motor().Vibrate(0, 255);  // nothing to feel
    Motor().Vibrate(15, -1);

    const auto& records = Motor().Recorder()->Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].durationMs, 40);
    EXPECT_EQ(records[0].amplitude, 120);
    EXPECT_DOUBLE_EQ(records[0].time, 0.5);
    EXPECT_DOUBLE_EQ(records[0].unscaledTime, 1.0);
    // An amplitude of -1 is recorded as it was passed, not replaced by a strength.
    EXPECT_EQ(records[1].amplitude, -1);
    EXPECT_EQ(Motor().Count(), 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (nlohmann::json{{"duration", 40}, {"amplitude", 120}}));
}

// A long headless run buzzes without end; the recorder keeps a recent history, not every buzz.
TEST_F(Platform, TheVibrationRecorderKeepsARecentHistoryAndCountsEverything) {
    RecordingVibrationDevice device;
    // The duration doubles as a serial number, so the records can show which buzzes were kept.
    for (int i = 1; i <= 20000; ++i) device.Vibrate(i, 1);
    EXPECT_EQ(device.Buzzes(), 20000u);
    EXPECT_GE(device.Records().size(), RecordingVibrationDevice::kKeptRecords);
    // The list may grow to twice the kept number before old entries are dropped, so its size is
    // checked as a range and not as one value.
    EXPECT_LE(device.Records().size(), 2 * RecordingVibrationDevice::kKeptRecords);
    EXPECT_EQ(device.Records().back().durationMs, 20000);
    // Consecutive numbers up to 20000 prove that entries are dropped from the old end and none
    // from the middle.
    for (size_t i = 1; i < device.Records().size(); ++i)
        EXPECT_EQ(device.Records()[i].durationMs, device.Records()[i - 1].durationMs + 1);
}

// Without a file to write to, analytics events are kept in memory: the recent ones, not all.
TEST_F(Platform, AnalyticsKeptInMemoryAreARecentHistory) {
    AnalyticsLog& log = app->Get<AnalyticsLog>();
    for (int i = 1; i <= 20000; ++i) log.Record("design", "Levels:Duration:1", 0, i);
    const std::vector<AnalyticsEvent> events = log.Events();
    EXPECT_GE(events.size(), AnalyticsLog::kKeptInMemory);
    EXPECT_LE(events.size(), 2 * AnalyticsLog::kKeptInMemory);
    // Stops the test here if nothing was kept, because calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().value, 20000);
}

TEST_F(Platform, AnotherDeviceGetsTheVibrationsAndTheyAreStillReported) {
    // Counts through a pointer to the test's own variable, because the device itself is handed
    // over to the vibration service.
    struct Counting : VibrationDevice {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void Vibrate(int64_t, int) override { ++*calls; }
        std::string Name() const override { return "counting"; }
    };
    int calls = 0;
    Motor().UseDevice(std::make_unique<Counting>(&calls));
    // The recorder exists just while the recording device is in use, so callers must expect null
    // after a change of device.
    EXPECT_EQ(Motor().Recorder(), nullptr);
    Motor().Vibrate(30, 80);
    EXPECT_EQ(calls, 1);
    // The report comes from the vibration service and not from the device, so it survives the
    // exchange.
    EXPECT_EQ(reports.size(), 1u);
}

// Strength is the amplitude divided by 255, so 51 gives 0.2, and anything above 255 is held at 1.
// The value -1 stands apart and gives a medium 0.5.
TEST_F(Platform, RumbleStrengthFollowsTheAmplitude) {
    struct Case {
        int amplitude;
        float strength;
    };
    for (const Case& c : std::vector<Case>{{-1, 0.5f}, {0, 0}, {51, 0.2f}, {255, 1}, {400, 1}})
        EXPECT_NEAR(SdlVibrationDevice::Strength(c.amplitude), c.strength, 1e-6f) << c.amplitude;
}

TEST_F(Platform, ADesktopHasNoPhonePlatformClassesUntilAReaderIsGiven) {
    // With no reader set, the answer is an empty optional and not an error, so callers can tell a
    // desktop from a phone.
    EXPECT_FALSE(PlatformClasses::ReadStaticInt("android.os.Build$VERSION", "SDK_INT").has_value());
    std::string asked;
    PlatformClasses::SetStaticIntReader(
        [&](const std::string& cls, const std::string& field) -> std::optional<int> {
            asked = cls + "." + field;
            return 29;
        });
    EXPECT_EQ(PlatformClasses::ReadStaticInt("android.os.Build$VERSION", "SDK_INT"), 29);
    EXPECT_EQ(asked, "android.os.Build$VERSION.SDK_INT");
    PlatformClasses::SetStaticIntReader([](const std::string&, const std::string&) -> std::optional<int> {
        throw std::runtime_error("no such class");
    });
    // An error thrown by the reader reaches the caller; it is not turned into the empty answer
    // that means no reader.
    EXPECT_THROW(PlatformClasses::ReadStaticInt("x", "y"), std::runtime_error);
    Restart();  // a new launch forgets the injected reader
    EXPECT_FALSE(PlatformClasses::ReadStaticInt("x", "y").has_value());
}

TEST_F(Platform, AFeedbackPlayerVibratesAndRunsItsCallsOnlyWhileEnabled) {
    auto* player = Make("Feedback")->AddComponent<FeedbackPlayer>();
    player->vibrationDuration = 25;
    player->vibrationAmplitude = 90;
    int calls = 0;
    player->feedbacks.AddListener([&] { ++calls; });
    player->PlayFeedbacks();
    // Disabling must stop all three effects at once: the play count, the listeners and the
    // vibration each stay at one after the second call.
    player->SetEnabled(false);
    player->PlayFeedbacks();
    EXPECT_EQ(player->PlayCount(), 1);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(Motor().Recorder()->Records().size(), 1u);
    EXPECT_EQ(Motor().Recorder()->Records()[0].durationMs, 25);
}

}  // namespace
}  // namespace Engine::Testing
