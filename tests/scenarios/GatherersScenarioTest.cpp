/*
 * Plays the Gatherers scene headless and judges it purely by the JSON-lines trace that the session
 * leaves behind. One test follows the stock, state, money and drop events through a full run. The
 * other repeats a run with the same seed and compares the two traces event by event.
 */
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

// Each call gets fresh temporary folders for data and trace, so one run can't see what another
// saved. The exit code is checked with EXPECT because gtest's ASSERT macros need a function that
// returns void.
std::vector<nlohmann::json> RunGatherers(unsigned seed, float seconds) {
    TempDir out, data;
    SessionOptions o;
    o.headless = true;
    o.scene = "Gatherers";
    o.seconds = seconds;
    o.seed = seed;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    EXPECT_EQ(RunSession(o), 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

// The sample plays itself: the gatherers fill the stockpile while the runner collects every coin
// on its way to the finish and wins.
TEST(GatherersScenario, TheStockpileFillsAndTheRunnerReachesTheFinishWithItsCoins) {
    auto events = RunGatherers(11, 60);
    std::vector<int> stock;
    std::vector<std::string> states;
    double winAt = -1;
    float money = 0;
    for (auto& e : events) {
        if (e["event"] == "stock") stock.push_back(e["count"]);
        if (e["event"] == "state") {
            states.push_back(e["kind"]);
            if (e["kind"] == "WinState") winAt = e["time"];
        }
        if (e["event"] == "money") money = e["value"];
    }
    // Comes first because front() below needs a non-empty list.
    ASSERT_GE(stock.size(), 40u);
    // With the check on the first value, this makes the counts run 1, 2, 3 and so on: a repeated,
    // skipped or falling count fails.
    for (size_t i = 1; i < stock.size(); ++i) EXPECT_EQ(stock[i], stock[i - 1] + 1);
    EXPECT_EQ(stock.front(), 1);
    EXPECT_EQ(states, (std::vector<std::string>{"RunningState", "WinState"}));
    // winAt stays -1 when no win was traced, so a missing win fails here too.
    EXPECT_GT(winAt, 5);
    EXPECT_LT(winAt, 20);
    EXPECT_FLOAT_EQ(money, 10);
    // The beast frightened gatherers into dropping what they carried.
    int drops = 0;
    for (auto& e : events)
        if (e["event"] == "drop") {
            ++drops;
            EXPECT_GT(e["units"], 0);
        }
    EXPECT_GT(drops, 0);
}

TEST(GatherersScenario, TheSameSeedGathersTheSameWay) {
    auto a = RunGatherers(5, 25);
    auto b = RunGatherers(5, 25);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
}  // namespace Game
