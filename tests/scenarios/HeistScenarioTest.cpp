/*
 * Plays the Heist scene in two ways. The careful route goes through RunSession and is checked by
 * its trace. The other tests drive an Application directly, because they must reach into the scene
 * to change the bot, look at the guard or send input while the level runs. In each case frames
 * advance by a fixed step, or the session runs headless, with no window needed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/tools/HeistBot.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Testing::TempDir;

// Reduces a trace to the order of its story moments. A state event is listed by its "kind", others
// by their event name, so a "state" event of kind "WinState" gives "WinState" and a "plate" event
// gives "plate". Text, money and scene events are dropped, so they can't disturb the comparison.
std::vector<std::string> Kinds(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (auto& e : events) {
        const std::string kind = e["event"];
        if (kind == "state")
            out.push_back(e["kind"]);
        else if (kind != "text" && kind != "money" && kind != "scene")
            out.push_back(kind);
    }
    return out;
}

// The sample as the executable plays it: headless, its own bot walking the careful route.
TEST(HeistScenario, TheBotSneaksPastTheGuardToTheExitAndWins) {
    TempDir data, out;
    Game::SessionOptions o;
    o.headless = true;
    o.scene = "Heist";
    o.seconds = 120;
    o.seed = 5;
    o.dataDir = data.Path().string();
    o.trace = (out.Path() / "trace.jsonl").string();
    ASSERT_EQ(Game::RunSession(o), 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    const std::vector<std::string> expected = {"RunningState", "start", "plate",   "door",
                                               "crate",        "exit",  "WinState"};
    EXPECT_EQ(Kinds(events), expected);
}

// The careless route walks up the middle of the hall and is seen: the guard runs at the player
// and the level is lost.
TEST(HeistScenario, ACarelessRouteIsSpottedAndLoses) {
    Engine::ApplicationOptions options;
    options.headless = true;
    options.inMemoryStores = true;
    Engine::Application app(options);
    std::vector<std::string> moments;
    // Subscribed before the scene loads, so that nothing reported during loading is missed.
    app.Reported.Subscribe([&](const std::string& kind, const nlohmann::json&) { moments.push_back(kind); });
    Engine::Scene& scene = app.LoadSceneNow("Heist");
    HeistBot* bot = scene.FindFirst<HeistBot>();
    ASSERT_NE(bot, nullptr);
    // Has to be set before the first frames run, while the bot has not yet set off.
    bot->careless = true;
    Engine::SceneObject* guard = nullptr;
    for (auto* o : scene.FindAll<Engine::Transform>())
        if (o->GameObject().Name() == "Guard") guard = &o->GameObject();
    ASSERT_NE(guard, nullptr);
    // Taken before the run, as the distance check at the end measures from here.
    const Engine::Vector3 guardStart = guard->GetTransform().Position();
    // 60 s in steps of 1/60 s, about 3600 frames.
    app.RunFor(60, 1.0f / 60.0f);
    const std::vector<std::string> expected = {"start", "plate", "door", "crate", "alert"};
    // The same moments as on the careful route up to the crate, then "alert" in place of "exit".
    // State changes are not in this list, so the loss is read from the state machine below.
    EXPECT_EQ(moments, expected);
    auto* machine = scene.FindFirst<Zub::Core::GameStateMachine>();
    ASSERT_NE(machine, nullptr);
    ASSERT_FALSE(machine->StatesForEditor().empty());
    // The cast gives null for any other kind of state, so this passes only if the last listed
    // state is a LoseState.
    EXPECT_TRUE(std::dynamic_pointer_cast<Zub::Core::LoseState>(machine->StatesForEditor().back()));
    EXPECT_GT(Engine::Vector3::Distance(guard->GetTransform().Position(), guardStart), 1.0f)
        << "the guard gave chase";
    app.GetInput().SetSource(nullptr);
}

// A person's key press or touch takes the level over from the bot, which lets go of its keys.
TEST(HeistScenario, ThePersonTakesOverFromTheBot) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "key");
        Engine::ApplicationOptions options;
        options.headless = true;
        options.inMemoryStores = true;
        Engine::Application app(options);
        Engine::Scene& scene = app.LoadSceneNow("Heist");
        HeistBot* bot = scene.FindFirst<HeistBot>();
        ASSERT_NE(bot, nullptr);
        app.RunFor(6, 1.0f / 60.0f);
        // Both preconditions matter: if the bot had already stopped or held no key, the checks
        // after the takeover would prove nothing.
        ASSERT_TRUE(bot->playing);
        ASSERT_TRUE(app.GetInput().AnyKey()) << "the bot walks on the keys";
        if (touch)
            app.GetInput().TouchBegin(3, {100, 100});
        else
            app.GetInput().KeyDown(Engine::KeyCode::D);
        app.StepFrames(3, 1.0f / 60.0f);
        EXPECT_FALSE(bot->playing);
        EXPECT_EQ(app.GetInput().Source(), nullptr);
        // Checked for touch only: in the other pass the test itself still holds D down.
        if (touch) EXPECT_FALSE(app.GetInput().AnyKey()) << "the bot's key was released";
    }
}

}  // namespace
