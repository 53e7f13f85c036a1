/*
 * Plays the whole game headless through RunSession, with a bot or an idle player at the controls,
 * and judges each run only by its exit code and the JSON-lines trace it writes. Play turns one
 * session into a list of events, and small filters reduce that list to one kind of event, the
 * level templates played or the first verdict. The caller owns the data folder: calls that share
 * one behave as consecutive runs with kept progress, while separate folders keep runs independent.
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

// Runs the shipped game headless, as the executable does, and reads back its trace.
std::vector<nlohmann::json> Play(const std::string& mode, unsigned seed, float seconds, const TempDir& data,
                                 int levels = 0, int level = 0, int* exitCode = nullptr) {
    // The trace gets a folder of its own, apart from the data folder that outlives this call, so
    // runs sharing progress do not share a trace.
    TempDir out;
    SessionOptions o;
    o.headless = true;
    o.seconds = seconds;
    o.dataDir = data.Path().string();
    o.seed = seed;
    o.autoplay = mode;
    // Lost matches count towards this number too: two lost ones with levels = 2 end the run.
    o.levels = levels;
    // Zero leaves the choice to the stored progress, or to the first level on a fresh folder.
    o.level = level;
    o.trace = (out.Path() / "trace.jsonl").string();
    const int code = RunSession(o);
    // A caller that passes exitCode takes over the check, which lets a test expect a refusal.
    if (exitCode)
        *exitCode = code;
    else
        EXPECT_EQ(code, 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(o.trace);
    // A trace that was not written reads as no events, while a malformed line throws.
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

// Keeps the trace order, so callers can treat the result as a sequence.
std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& events, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

TEST(DuelScenario, BootBuildsTheFirstLevelAndTheMatchRunsThreeRoundsToAResult) {
    TempDir data;
    auto events = Play("idle", 3, 100, data, 1);
    auto scenes = Only(events, "scene");
    // Stops here on a short trace, since the next lines index the first two scenes.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Boot");
    EXPECT_EQ(scenes[1]["name"], "Duel");
    auto levels = Only(events, "level");
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0]["template"], "Level1");
    auto rounds = Only(events, "round");
    ASSERT_FALSE(rounds.empty());
    // Rounds number from 1 without gaps or repeats: the event at index 2 must say 3.
    for (size_t i = 0; i < rounds.size(); ++i) EXPECT_EQ(rounds[i]["round"], static_cast<int>(i) + 1);
    std::string last;
    for (auto& s : Only(events, "state")) last = s["kind"];
    EXPECT_TRUE(last == "WinState" || last == "LoseState" || last == "DrawState") << last;
    // Frames and the game clock only move forwards.
    for (size_t i = 1; i < events.size(); ++i) {
        // Equal values pass, as one frame can log several events.
        EXPECT_GE(events[i]["frame"], events[i - 1]["frame"]);
        EXPECT_GE(events[i]["time"], events[i - 1]["time"]);
    }
}

TEST(DuelScenario, TheSameSeedPlaysTheSameGame) {
    TempDir a, b;
    auto first = Play("win", 7, 40, a);
    auto second = Play("win", 7, 40, b);
    // Must stop on a mismatch, or the loop could index past the end of the second list.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

// Gives the first verdict only, so in a run of several levels it speaks for the first match;
// "none" means time ran out undecided.
std::string Result(const std::vector<nlohmann::json>& events) {
    for (auto& s : Only(events, "state"))
        if (s["kind"] == "WinState" || s["kind"] == "LoseState" || s["kind"] == "DrawState") return s["kind"];
    return "none";
}

TEST(DuelScenario, TheBotWinsByPinningLosesByBeingPinnedAndIdlingNeverWins) {
    struct Case {
        const char* mode;
        const char* result;
        int atLeast;  // of ten seeds
    };
    for (const Case& c : {Case{"win", "WinState", 8}, Case{"lose", "LoseState", 8}}) {
        int hits = 0;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            TempDir data;
            auto events = Play(c.mode, seed, 200, data, 1);
            // The comparison adds 0 or 1; with a threshold of 8, two of the ten seeds may end
            // otherwise, yet each seed still needs a pin.
            hits += Result(events) == c.result;
            bool pinned = false;
            for (auto& e : Only(events, "countdown")) pinned |= e["what"] == "decided";
            EXPECT_TRUE(pinned) << c.mode << " seed " << seed << ": no round was decided by a pin";
        }
        EXPECT_GE(hits, c.atLeast) << c.mode;
    }
    for (unsigned seed = 1; seed <= 5; ++seed) {
        TempDir data;
        EXPECT_NE(Result(Play("idle", seed, 200, data, 1)), "WinState") << seed;
    }
}

std::vector<std::string> Templates(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (auto& e : Only(events, "level")) out.push_back(e["template"]);
    return out;
}

TEST(DuelScenario, WonLevelsAdvanceAndTheProgressCarriesOverToTheNextRun) {
    TempDir data;
    EXPECT_EQ(Templates(Play("win", 1, 900, data, 3)),
              (std::vector<std::string>{"Level1", "Level2", "Level3"}));
    // Same folder but another seed, so the starting level can only come from the saved progress.
    auto next = Templates(Play("win", 2, 300, data, 1));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "Level4");
}

TEST(DuelScenario, StandingTallLosesTheLastLevelAndReadingTheOpponentWinsTheFirst) {
    for (unsigned seed : {1u, 2u, 3u}) {
        // Each run names its level, which needs a folder without progress, hence two per seed.
        TempDir tall, reader;
        auto hold = Play("hold", seed, 200, tall, 1, 5);
        EXPECT_EQ(Templates(hold), (std::vector<std::string>{"Level5"}));
        EXPECT_EQ(Result(hold), "LoseState") << "hold, seed " << seed;
        EXPECT_EQ(Result(Play("win", seed, 200, reader, 1, 1)), "WinState") << "win, seed " << seed;
    }
}

TEST(DuelScenario, TheLevelOptionNeedsAFolderWithoutProgress) {
    TempDir data;
    Play("win", 1, 200, data, 1);  // a won first level leaves progress behind
    int code = 0;
    auto events = Play("idle", 1, 5, data, 0, 3, &code);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(Templates(events).empty());
    TempDir fresh, other;
    // One second is enough, because the level event comes as the match is built.
    EXPECT_EQ(Templates(Play("idle", 1, 1, fresh, 0, 3)), (std::vector<std::string>{"Level3"}));
    // The folder is fresh, so only the level number can cause this refusal.
    Play("idle", 1, 1, other, 0, 21, &code);
    EXPECT_EQ(code, 2) << "there are twenty level templates";
}

TEST(DuelScenario, ALostLevelIsPlayedAgain) {
    TempDir data;
    EXPECT_EQ(Templates(Play("lose", 1, 600, data, 2)), (std::vector<std::string>{"Level1", "Level1"}));
}

}  // namespace
}  // namespace Game
