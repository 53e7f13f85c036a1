#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/persist/StoredSettings.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;
using Events = std::vector<nlohmann::json>;

// `thumbduel --headless --autoplay <mode> --levels <levels> --data-dir <data> --trace <file>`,
// with a time limit instead of levels when `seconds` is given.
Events Thumbduel(const std::string& mode, const TempDir& data, int levels, float seconds = -1,
                 const std::string& scene = "") {
    TempDir out;
    SessionOptions o;
    o.scene = scene;
    o.headless = true;
    o.autoplay = mode;
    o.levels = levels;
    o.seconds = seconds;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    EXPECT_EQ(RunSession(o), 0);
    Events events;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

Events Of(const Events& events, const std::string& kind) {
    Events out;
    for (const auto& e : events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

int StoredCoins(const TempDir& data) {
    Engine::ApplicationOptions o;
    o.headless = true;
    o.dataDir = data.Path();
    Engine::Application app(o);
    return app.Settings().GetInt("Money", -1);
}

TEST(RewardScenario, EveryWonLevelPaysOnceAndTheCoinsAreThereOnTheNextRun) {
    TempDir data;
    const Events events = Thumbduel("win", data, 3);
    const Events rewards = Of(events, "reward");
    ASSERT_EQ(rewards.size(), 3u);
    float sum = 0;
    for (const auto& r : rewards) sum += r["amount"].get<float>();
    EXPECT_FLOAT_EQ(sum, 100 + 150 + 200);
    const Events money = Of(events, "money");
    ASSERT_FALSE(money.empty());
    EXPECT_FLOAT_EQ(money.back()["value"].get<float>(), sum);
    EXPECT_EQ(StoredCoins(data), 450);

    // The bot claimed each reward with one tap on the claim button, whose click sounds.
    int claims = 0;
    for (const auto& s : Of(events, "sound")) claims += s["clip"] == "CoinClaim";
    EXPECT_EQ(claims, 3);
    EXPECT_EQ(Of(events, "state").back()["kind"], "WinState");

    // Vibrations keep the shared gap in game time.
    const Events felt = Of(events, "haptic");
    ASSERT_GE(felt.size(), 3u);  // at least one per claim
    for (size_t i = 1; i < felt.size(); ++i)
        EXPECT_GE(felt[i]["time"].get<double>() - felt[i - 1]["time"].get<double>(), 0.3 - 1e-6) << i;

    // A second launch shows that money on the label and the level the player has reached.
    const Events next = Thumbduel("idle", data, 0, 2);
    std::string shownMoney, shownLevel;
    for (const auto& t : Of(next, "text")) {
        if (t["label"] == "Money") shownMoney = t["text"];
        if (t["label"] == "Level Label") shownLevel = t["text"];
    }
    EXPECT_EQ(shownMoney, "450");
    EXPECT_EQ(shownLevel, "LEVEL 4");
    EXPECT_TRUE(Of(next, "reward").empty());
}

TEST(RewardScenario, ALostLevelPaysNothing) {
    TempDir data;
    const Events events = Thumbduel("lose", data, 1);
    EXPECT_EQ(Of(events, "state").back()["kind"], "LoseState");
    EXPECT_TRUE(Of(events, "reward").empty());
    EXPECT_EQ(StoredCoins(data), 0);
}

TEST(RewardScenario, TheCoinsSamplePlaysItselfAndPaysEveryWave) {
    TempDir data;
    // Waves every 1.2 s: a stream paying 5 at once, a rain paying 5 coin by coin and 5 more at
    // once, a bunch paid 10 when it is over; six waves start within 7.5 s, five have paid by then.
    const Events events = Thumbduel("", data, 0, 7.5f, "Coins");
    const Events money = Of(events, "money");
    ASSERT_FALSE(money.empty());
    for (size_t i = 1; i < money.size(); ++i)
        EXPECT_GT(money[i]["value"].get<float>(), money[i - 1]["value"].get<float>());
    EXPECT_FLOAT_EQ(money.back()["value"].get<float>(), 5 + 10 + 10 + 5 + 10);
    EXPECT_EQ(StoredCoins(data), 40);
    const Events felt = Of(events, "haptic");
    ASSERT_FALSE(felt.empty());
    for (size_t i = 1; i < felt.size(); ++i)
        EXPECT_GE(felt[i]["time"].get<double>() - felt[i - 1]["time"].get<double>(), 0.3 - 1e-6) << i;
    EXPECT_EQ(Of(events, "sound").size(), 6u);  // the coin preset, once a wave
}

}  // namespace
}  // namespace Game
