/*
 * Plays short levels in a test scene and checks which analytics events end up in the log, with
 * what level number, status and duration. The fixture writes a scene holding the reporting
 * component; a test then loads it, runs a first frame to start the level, plays for a while and
 * pushes match states. Events come back through the application's log, or from the database file
 * in the restart test. The last test needs no scene and feeds a handmade event list to the
 * per-level summary.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsLog.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;
using Engine::AnalyticsEvent;
using Engine::AnalyticsLog;

class AnalyticsTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        WriteLevelScene(R"({"name": "Analytics", "components": [{"type": "AnalyticsNuro"}]})");
    }
    std::vector<AnalyticsEvent> Events() { return app->Get<AnalyticsLog>().Events(); }
    // Sums 0.1 s steps in floating point; the small margin keeps rounding from adding a frame, so
    // Play(5) runs 50 frames.
    void Play(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) Frame(0.1f);
    }
};

// Leaves out the value, which depends on frame timing; durations are compared separately with a
// tolerance.
std::string Describe(const AnalyticsEvent& e) {
    return e.kind + " " + e.name + " " + std::to_string(e.status);
}

TEST_F(AnalyticsTest, EachResultIsReportedWithTheNumberOfTheLevelBeingPlayed) {
    struct Case {
        int passedBefore;
        bool win;  // else lose
        std::vector<std::string> expected;
    } cases[] = {
        {0, true, {"progression Level 1 1", "progression Level 1 2", "design Levels:Duration:1 0"}},
        {4, true, {"progression Level 5 1", "progression Level 5 2", "design Levels:Duration:5 0"}},
        {2, false, {"progression Level 3 1", "progression Level 3 3", "design Levels:Duration:3 0"}},
        // The counter at its top: the number stays there rather than wrap below zero.
        {INT_MAX,
         true,
         {"progression Level 2147483647 1", "progression Level 2147483647 2",
          "design Levels:Duration:2147483647 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.front());
        Start();
        Load();
        // Must be set before the first frame, because the start event already carries the level
        // number. It is one more than the levels passed, so 4 gives level 5, and the later events
        // keep that 5 although a win raises the count.
        Db()->PassedLevels.SetValue(c.passedBefore);
        Frame();  // the first frame starts the level
        Play(5);
        if (c.win) {
            Push<WinState>();
        } else {
            Push<LoseState>();
        }
        auto events = Events();
        std::vector<std::string> seen;
        for (auto& e : events) seen.push_back(Describe(e));
        EXPECT_EQ(seen, c.expected);
        ASSERT_EQ(events.size(), 3u);
        // The tolerance lets the duration be one 0.1 s frame off.
        EXPECT_NEAR(events[2].value, 5.0, 0.15);
    }
}

TEST_F(AnalyticsTest, ADrawOrAPauseSendsNothingButTheStart) {
    Load();
    Frame();
    Push<PauseState>();
    Push<RunningState>();
    Push<DrawState>();
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Describe(events[0]), "progression Level 1 1");
}

// Of the 25 s played, the 5 s at time scale 0 must drop out, leaving 10 + 10 = 20.
TEST_F(AnalyticsTest, TimeWithTheClockStoppedDoesNotCountTowardsTheDuration) {
    Load();
    Frame();
    Play(10);
    app->SetTimeScale(0);
    Play(5);
    app->SetTimeScale(1);
    Play(10);
    Push<WinState>();
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[2].value, 20.0, 0.25);
}

TEST_F(AnalyticsTest, EventsAreStoredWithTheGameAndSurviveARestart) {
    // Comes before the first Load, so that the events of the first run go to files the restarted
    // game can read.
    UseFileStores();
    Load();
    Frame();
    Push<LoseState>();
    Restart();
    Load();
    Frame();
    auto events = Events();
    ASSERT_EQ(events.size(), 4u);  // start, fail, duration, and the new start
    // Still level 1, because the loss before the restart passed no level.
    EXPECT_EQ(Describe(events[3]), "progression Level 1 1");
    auto fromFile = AnalyticsLog::ReadFile(DataDir() / "thumbduel.db");
    EXPECT_EQ(fromFile.size(), 4u);
}

TEST(AnalyticsSummary, FiguresPerLevelWithTheMedianOfTheDurations) {
    auto p = [](const char* name, int status) { return AnalyticsEvent{0, "progression", name, status, 0}; };
    auto d = [](const char* name, double v) { return AnalyticsEvent{0, "design", name, 0, v}; };
    std::vector<AnalyticsEvent> events = {
        p("Level 1", 1), p("Level 1", 3),          d("Levels:Duration:1", 30),
        p("Level 1", 1), p("Level 1", 2),          d("Levels:Duration:1", 10),
        p("Level 2", 1), p("Level 2", 2),          d("Levels:Duration:2", 7),
        p("Level 1", 1), p("Level 1", 2),          d("Levels:Duration:1", 12),
        p("Level x", 1), d("Levels:Duration:", 5), p("Level 3", 1)};  // unreadable names are left out
    auto figures = Engine::SummariseByLevel(events);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].level, 1);
    EXPECT_EQ(figures[0].starts, 3);
    EXPECT_EQ(figures[0].completions, 2);
    EXPECT_EQ(figures[0].fails, 1);
    // Level 1 has the durations 30, 10 and 12; sorted, the middle one is 12, whereas the mean
    // would be about 17.3.
    EXPECT_DOUBLE_EQ(figures[0].medianDuration, 12);
    EXPECT_DOUBLE_EQ(figures[1].medianDuration, 7);
    EXPECT_EQ(figures[2].level, 3);
    EXPECT_EQ(figures[2].starts, 1);
    // Level 3 was started but has no duration event, which gives 0.
    EXPECT_DOUBLE_EQ(figures[2].medianDuration, 0);
}

}  // namespace
}  // namespace Zub::Testing
