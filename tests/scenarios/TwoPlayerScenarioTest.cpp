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

// Two bots share the screen, one per half, through the same input two people would use.
std::string LastResult(const std::string& left, const std::string& right, unsigned seed) {
    TempDir data, out;
    SessionOptions o;
    o.headless = true;
    o.seconds = 150;
    o.levels = 1;
    o.players = 2;
    o.seed = seed;
    o.autoplay = left;
    o.autoplay2 = right;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    EXPECT_EQ(RunSession(o), 0);
    std::string last;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "state") last = e["kind"];
        // Coins are not paid between two people.
        if (e["event"] == "money") EXPECT_EQ(e["value"], 0) << line;
    }
    return last;
}

TEST(TwoPlayerScenario, TheSideThatPressesWinsEitherWay) {
    struct Case {
        const char* left;
        const char* right;
        const char* result;  // the left player's result
    } cases[] = {{"win", "idle", "WinState"}, {"lose", "win", "LoseState"}};
    for (const auto& c : cases)
        for (unsigned seed : {1u, 2u})
            EXPECT_EQ(LastResult(c.left, c.right, seed), c.result)
                << c.left << " vs " << c.right << ", seed " << seed;
}

}  // namespace
}  // namespace Game
