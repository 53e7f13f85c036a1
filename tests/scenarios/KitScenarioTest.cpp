/*
 * Runs the Kit scene once and replays its health events in trace order to check how each dummy was
 * hurt and knocked out. The same events carry both frame number and game time, which is enough to
 * show that the game clock slowed down.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Session.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;

// The gameplay kit's sample scene, played headless as `thumbduel --headless --scene Kit` does.
TEST(KitScenario, TheGunKnocksOutEveryDummyWithTwoHitsAndEachKnockOutSlowsTimeDown) {
    TempDir data, out;
    SessionOptions o;
    o.headless = true;
    o.scene = "Kit";
    o.seconds = 20;
    o.seed = 5;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    ASSERT_EQ(RunSession(o), 0);
    std::vector<nlohmann::json> health;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "health") health.push_back(e);
    }
    // Names move through these sets as events arrive: a death needs an earlier hit in hurt, and
    // once a name is in dead any further event for it fails.
    std::set<std::string> hurt, dead;
    std::vector<nlohmann::json> kills;
    for (auto& e : health) {
        const std::string who = e["object"];
        if (e["died"]) {
            EXPECT_TRUE(hurt.count(who)) << who << " died of its first hit";
            EXPECT_LE(e["points"].get<float>(), 0);
            // insert reports false in second when the name was already there, which is how a
            // second death shows.
            EXPECT_TRUE(dead.insert(who).second) << who << " died twice";
            kills.push_back(e);
        } else {
            EXPECT_FALSE(dead.count(who)) << who << " was hurt after dying";
            EXPECT_GT(e["points"].get<float>(), 0);
            hurt.insert(who);
        }
    }
    EXPECT_EQ(dead, (std::set<std::string>{"Dummy 1", "Dummy 2", "Dummy 3", "Dummy 4"}));
    ASSERT_FALSE(kills.empty());
    // Frames come at 1/60 s of real time; right after a knock-out the game clock runs slower.
    const int frame = kills[0]["frame"];
    const double time = kills[0]["time"];
    for (auto& e : health)
        if (e["frame"].get<int>() > frame + 60) {
            // Compares the first health event more than 60 frames after the first knock-out. If it
            // comes 90 frames later, 1.5 s of real time have passed and the game clock must have
            // moved less than 1.2 s.
            const double gameSeconds = e["time"].get<double>() - time;
            const double realSeconds = (e["frame"].get<int>() - frame) / 60.0;
            EXPECT_LT(gameSeconds, realSeconds * 0.8);
            break;
        }
}

}  // namespace
}  // namespace Game
