#include <gtest/gtest.h>

#include <algorithm>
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
struct Match {
    std::string result;          // the left player's: WinState, LoseState or DrawState
    std::vector<int> roundEnds;  // frames
};

Match Play(const std::string& left, const std::string& right, unsigned seed, int level = 1) {
    TempDir data, out;
    SessionOptions o;
    o.headless = true;
    o.seconds = 150;
    o.levels = 1;
    o.level = level;
    o.players = 2;
    o.seed = seed;
    o.autoplay = left;
    o.autoplay2 = right;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    EXPECT_EQ(RunSession(o), 0);
    Match m;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "state") m.result = e["kind"];
        if (e["event"] == "round") m.roundEnds.push_back(e["frame"]);
        // Coins are not paid between two people.
        if (e["event"] == "money") EXPECT_EQ(e["value"], 0) << line;
    }
    return m;
}

// The thumbs are equals: the side that plays better wins from either half.
TEST(TwoPlayerScenario, TheBetterPlayerWinsFromEitherSide) {
    struct Case {
        const char* left;
        const char* right;
        const char* result;  // the left player's result
    } cases[] = {{"win", "idle", "WinState"},  {"idle", "win", "LoseState"}, {"win", "hold", "WinState"},
                 {"hold", "win", "LoseState"}, {"win", "lose", "WinState"},  {"lose", "win", "LoseState"}};
    for (const auto& c : cases)
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.left) + " vs " + c.right + ", seed " + std::to_string(seed));
            EXPECT_EQ(Play(c.left, c.right, seed).result, c.result);
        }
    // The last level's longer pin and shorter rounds change nothing between equals.
    EXPECT_EQ(Play("hold", "win", 3, 5).result, "LoseState");
}

// With the same strategy on both halves neither side may take the decided matches.
TEST(TwoPlayerScenario, EqualPlayersShareTheWins) {
    for (const char* strategy : {"win", "hold", "lose", "idle"}) {
        int left = 0, right = 0;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const std::string result = Play(strategy, strategy, seed).result;
            left += result == "WinState";
            right += result == "LoseState";
        }
        EXPECT_LE(std::max(left, right), std::max(1, (left + right) * 7 / 10))
            << strategy << ": left " << left << ", right " << right;
    }
}

// The bots' own timing comes from the seed: with the opponent's attacks off, nothing else would
// tell two seeds apart.
TEST(TwoPlayerScenario, SeedsPlayDifferentMatches) {
    const Match a = Play("win", "hold", 1);
    const Match b = Play("win", "hold", 2);
    ASSERT_FALSE(a.roundEnds.empty());
    EXPECT_NE(a.roundEnds, b.roundEnds);
    EXPECT_EQ(Play("win", "hold", 1).roundEnds, a.roundEnds) << "and a seed plays the same match again";
}

}  // namespace
}  // namespace Game
