#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;

// The developer-tools sample plays itself: a second in, the level is won, the tour switches
// itself off into a custom state, and analytics reports the start and the completion.
TEST(SamplesScenario, TheSampleWinsAfterASecondAndItsListenersFollow) {
    TempDir data, out;
    SessionOptions o;
    o.headless = true;
    o.seconds = 3;
    o.scene = "Samples";
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    ASSERT_EQ(RunSession(o), 0);
    std::vector<std::string> states;
    double winAt = -1;
    int analytics = 0;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "state") {
            states.push_back(e["kind"]);
            if (e["kind"] == "WinState") winAt = e["time"];
        }
        if (e["event"] == "analytics") ++analytics;
    }
    EXPECT_EQ(states, (std::vector<std::string>{"RunningState", "WinState", "CustomStateA"}));
    EXPECT_NEAR(winAt, 1.0, 0.05);
    EXPECT_EQ(analytics, 3);  // start, complete, duration
}

}  // namespace
}  // namespace Game
