#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;

// One match of a level, headless on a fresh folder, played by a bot; its trace read back.
std::vector<nlohmann::json> Match(int level, const std::string& mode, unsigned seed,
                                  const std::function<void(SessionOptions&)>& model = {}) {
    TempDir out;
    SessionOptions o;
    o.headless = true;
    o.seconds = 300;
    o.seed = seed;
    o.autoplay = mode;
    o.levels = 1;
    o.level = level;
    o.trace = (out.Path() / "trace.jsonl").string();
    if (model) model(o);
    EXPECT_EQ(RunSession(o), 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::string Result(const std::vector<nlohmann::json>& events) {
    for (auto& e : events)
        if (e["event"] == "state" &&
            (e["kind"] == "WinState" || e["kind"] == "LoseState" || e["kind"] == "DrawState"))
            return e["kind"];
    return "none";
}

// Game time at which the first contact of the match began: a countdown starts half a second in.
double FirstContact(const std::vector<nlohmann::json>& events) {
    for (auto& e : events)
        if (e["event"] == "countdown" && e["what"] == "started") return e["time"].get<double>() - 0.5;
    return 1e9;
}

double FirstText(const std::vector<nlohmann::json>& events, const std::string& text) {
    for (auto& e : events)
        if (e["event"] == "text" && e["text"] == text) return e["time"];
    return 1e9;
}

TEST(DuelTeaching, LevelOneCallsOutTheCounterBeforeTheFirstAttackLands) {
    for (const char* mode : {"hold", "win"}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(mode) + " seed " + std::to_string(seed));
            auto events = Match(1, mode, seed);
            double firstTell = 1e9;
            for (auto& e : events)
                if (e["event"] == "tell") {
                    firstTell = e["time"];
                    break;
                }
            const double contact = FirstContact(events);
            ASSERT_LT(firstTell, contact) << "an attack landed unannounced";
            EXPECT_EQ(FirstText(events, "LEAN AWAY!"), firstTell);
            EXPECT_LT(FirstText(events, "PRESS!"), contact);
        }
    }
}

TEST(DuelTeaching, ALostRoundSaysWhatBeatThePlayer) {
    // Standing tall under every swing: the hint names the swing; crouching: it names the crouch.
    struct Case {
        const char* mode;
        const char* hint;
    };
    for (const Case& c : {Case{"hold", "IT SWUNG OVER YOU\nLEAN AWAY WHEN IT REARS BACK"},
                          Case{"lose", "YOU WERE DOWN LOW\nWHEN IT COMES DOWN,\nSTAND TALL AND PRESS"}}) {
        SCOPED_TRACE(c.mode);
        auto events = Match(1, c.mode, 1);
        double lost = 1e9, next = 1e9;
        for (auto& e : events) {
            if (e["event"] == "round" && e["result"] == "lose" && lost == 1e9) lost = e["time"];
            if (e["event"] == "roundStart" && e["time"] > lost && next == 1e9) next = e["time"];
        }
        ASSERT_LT(lost, 1e9);
        const double hint = FirstText(events, c.hint);
        EXPECT_GE(hint, lost);
        EXPECT_LT(hint, next) << "the hint is up before the next round starts";
    }
}

// The last round's hint tells why the match was lost, and is gone once the result window opens
// so as not to sit over it.
TEST(DuelTeaching, TheLastHintGoesAsTheResultWindowOpens) {
    std::ifstream ui(Engine::ProjectAssetsDir() / "Resources/UISettings.json");
    const double delay = nlohmann::json::parse(ui).value("loseWindowOpenDelay", 1.0);
    // On into the retry, so that the run sees the window open.
    auto events = Match(1, "lose", 1, [](SessionOptions& o) { o.levels = 2; });
    double lost = 1e9;
    for (auto& e : events)
        if (e["event"] == "state" && e["kind"] == "LoseState" && lost == 1e9) lost = e["time"];
    ASSERT_LT(lost, 1e9);
    double shown = 1e9, gone = 1e9;
    for (auto& e : events) {
        if (e["event"] != "text" || e["label"] != "Round Hint" || e["time"] < lost) continue;
        if (e["text"] != "" && shown == 1e9) shown = e["time"];
        if (e["text"] == "" && shown < 1e9 && gone == 1e9) gone = e["time"];
    }
    EXPECT_LT(shown, lost + 0.1) << "the match's last hint is not shown";
    EXPECT_LE(gone, lost + delay + 0.05) << "the hint is still up over the result window";
}

// The warnings each level template authors, per attack.
std::map<std::string, double> AuthoredLeads(int level) {
    std::ifstream in(Engine::ProjectAssetsDir() / ("Levels/Level" + std::to_string(level) + ".json"));
    const nlohmann::json templ = nlohmann::json::parse(in);
    const std::vector<std::string> names{"DownAttack", "LeftAttack", "RightAttack", "CircleAttack"};
    std::map<std::string, double> leads;
    for (auto& o : templ["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "AttackTell")
                for (size_t i = 0; i < names.size(); ++i) leads[names[i]] = c["leadTimes"][i];
    return leads;
}

TEST(DuelTeaching, EveryTellComesWithItsAuthoredLeadAndNoStrikeLandsSooner) {
    for (int level : {1, 10, 20}) {
        const auto authored = AuthoredLeads(level);
        ASSERT_EQ(authored.size(), 4u) << level;
        for (auto& [attack, lead] : authored) {
            EXPECT_GE(lead, level == 1 ? 0.6 : 0.3) << "level " << level << " " << attack;
        }
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            // A thumb that stands in the middle is in reach of every straight attack.
            auto events = Match(level, "hold", seed);
            int tells = 0;
            for (size_t i = 0; i < events.size(); ++i) {
                if (events[i]["event"] != "tell") continue;
                ++tells;
                const double lead = events[i]["leadTime"];
                EXPECT_NEAR(lead, authored.at(events[i]["attack"]), 0.001) << events[i].dump();
                // The next contact, if it follows this attack, begins no sooner than announced.
                const double at = events[i]["time"];
                for (size_t j = i + 1; j < events.size(); ++j) {
                    if (events[j]["event"] == "tell") break;
                    if (events[j]["event"] == "countdown" && events[j]["what"] == "started") {
                        EXPECT_GE(events[j]["time"].get<double>() - 0.5 - at, lead - 1.0 / 60)
                            << events[i].dump();
                        break;
                    }
                }
            }
            EXPECT_GT(tells, 0);
        }
    }
}

TEST(DuelTeaching, SwingingTheStickFromSideToSideLosesLevelTwo) {
    // A thumb that never keeps still is caught by the side attacks and cannot press on anything.
    for (float period : {0.25f, 0.5f, 1.0f}) {
        for (unsigned seed : {1u, 2u}) {
            auto events = Match(2, "wiggle", seed, [&](SessionOptions& o) { o.botPeriod = period; });
            EXPECT_EQ(Result(events), "LoseState") << "period " << period << " seed " << seed;
        }
    }
}

TEST(DuelTeaching, AReaderThatTakes350MillisecondsWinsLevelOne) {
    for (unsigned seed : {1u, 2u, 3u}) {
        auto events = Match(1, "win", seed, [](SessionOptions& o) { o.botReaction = 0.35f; });
        EXPECT_EQ(Result(events), "WinState") << "seed " << seed;
    }
}

}  // namespace
}  // namespace Game
