/*
 * Runs a level scene that contains the cheat component and the frame rate booster, and checks them
 * together with the debug console. Keys and direct calls drive the cheats, while console lines are
 * executed as text and judged by their reply and by the saved values, time scale and match state
 * they leave behind. The last tests cover opening the console and locking it with an entry code.
 * Most checks need Load and a first frame, so that the scene's components have started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/WatchValues.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "src/tools/CheatConsole.h"
#include "src/tools/FPSBooster.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;
using Engine::DebugConsole;

// A level scene with the developer tools in it.
class DeveloperToolsTest : public LevelSceneTest {
protected:
    // The cheat fields in the scene text, 250 and 3, are the values the cheat operations are later
    // expected to save.
    void SetUp() override {
        LevelSceneTest::SetUp();
        WriteLevelScene(
            R"({"name": "Cheats", "components": [{"type": "CheatConsole", "_money": 250, "_levelsPassed": 3},
                                                             {"type": "FPSBooster"}]},
                           {"name": "Loader", "components": [{"type": "SceneLoader"}]})");
    }
    // Gives an empty string while there is no machine or no state has been pushed, so a comparison
    // fails cleanly instead of dereferencing null.
    std::string Last() { return Machine() && Machine()->Last() ? Machine()->Last()->ToString() : ""; }
    DebugConsole& Console() { return app->Get<DebugConsole>(); }
    void Press(Engine::KeyCode key) {
        app->GetInput().KeyDown(key);
        Frame();
        app->GetInput().KeyUp(key);
        Frame();
    }
};

TEST_F(DeveloperToolsTest, SpaceWinsTheLevelAndRBuildsItAgain) {
    Load();
    Frame();
    Press(Engine::KeyCode::Space);
    EXPECT_EQ(Last(), "WinState");
    const int loads = app->ScenesLoaded();
    Press(Engine::KeyCode::R);
    // The reload may take several frames after the key; the loop stops as soon as the load count
    // rises and gives up after 200 frames.
    for (int i = 0; i < 200 && app->ScenesLoaded() == loads; ++i) Frame();
    EXPECT_GT(app->ScenesLoaded(), loads);
}

TEST_F(DeveloperToolsTest, CheatOperationsWriteTheSavedValues) {
    Load();
    Frame();
    auto* cheats = scene().FindFirst<CheatConsole>();
    ASSERT_NE(cheats, nullptr);
    cheats->SetMoney();
    cheats->LevelsPassed();
    EXPECT_FLOAT_EQ(Db()->Money.Value(), 250);
    EXPECT_EQ(Db()->PassedLevels.Value(), 3);
    cheats->PushLose();
    EXPECT_EQ(Last(), "LoseState");
}

TEST_F(DeveloperToolsTest, TheBoosterAsksForSixtyFramesQuietsTheLogAndSetsThePhysicsStep) {
    Load();
    Frame();
    // Apply has not been called by the test yet, so these two settings must come from the
    // booster's own start in the scene.
    EXPECT_EQ(app->TargetFrameRate(), 60);
    EXPECT_FALSE(app->LogEnabled());
    auto* booster = scene().FindFirst<Utilities::FPSBooster>();
    booster->_physFPS = 50;
    booster->Apply();
    // The step is the inverse of the rate: 1 / 50 = 0.02 s. A rate of 0 has no inverse, which is
    // why the old step stays.
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.02f);
    booster->_physFPS = 0;  // nonsense keeps the step
    booster->Apply();
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.02f);
}

// Apply reaches every light and every finishing pass, inactive ones too.
TEST_F(DeveloperToolsTest, TheBoosterSwitchesShadowsAndFinishingPasses) {
    Load();
    Frame();
    auto* booster = scene().FindFirst<Utilities::FPSBooster>();
    Engine::SceneObject* hidden = Make("Hidden Camera");
    auto layers = std::vector{Make("Camera")->AddComponent<Engine::PostProcessLayer>(),
                              hidden->AddComponent<Engine::PostProcessLayer>()};
    auto* light = Make("Light")->AddComponent<Engine::Light>();
    // Deactivated after its layer was added, so one of the two layers can be reached only by a
    // search that includes inactive objects.
    hidden->SetActive(false);
    // Off first and then on, so the switches have to work in both directions and a default value
    // cannot pass both rounds.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        booster->_shadows = on;
        booster->_pp = on;
        booster->Apply();
        EXPECT_EQ(light->shadows, on);
        for (auto* layer : layers) EXPECT_EQ(layer->Enabled(), on);
    }
}

TEST_F(DeveloperToolsTest, ConsoleCommandsDriveAHeadlessGame) {
    Load();
    Frame();
    struct Case {
        const char* line;
        const char* reply;  // the start of it
    } cases[] = {
        {"money 1200", "money 1200"},
        {"money -5", "usage: money"},
        {"levels 7", "passed levels 7"},
        {"levels many", "usage: levels"},
        {"timescale 0.5", "time scale 0.5"},
        {"timescale fast", "timescale: expected"},
        {"objects Cheat", "Cheats: CheatConsole, FPSBooster"},
        {"objects nothing-like-this", "no such object"},
        {"state Win", "pushed Win"},
        {"state Sideways", "usage: state"},
        {"launch rockets", "no command 'launch'"},
    };
    for (const auto& c : cases) {
        const std::string reply = Console().Execute(c.line);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the reply is free.
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.line << " -> " << reply;
    }
    // The rejected lines must have changed nothing: "money -5" leaves 1200 and "timescale fast"
    // leaves 0.5.
    EXPECT_FLOAT_EQ(Db()->Money.Value(), 1200);
    EXPECT_EQ(Db()->PassedLevels.Value(), 8);  // the pushed win passed one more
    EXPECT_FLOAT_EQ(app->TimeScale(), 0.5f);
    EXPECT_EQ(Last(), "WinState");
    // Rejected lines are kept in the history too, and the oldest comes first.
    EXPECT_EQ(Console().History().size(), std::size(cases));
    EXPECT_EQ(Console().History().front(), "money 1200");
}

TEST_F(DeveloperToolsTest, ConsoleCompletesNamesShowsWatchValuesAndKeepsFrameTimes) {
    EXPECT_EQ(Console().Complete("lev"), std::vector<std::string>{"levels"});
    EXPECT_EQ(Console().Complete("s"), (std::vector<std::string>{"save", "select", "set", "state"}));
    EXPECT_TRUE(Console().Complete("zz").empty());
    Engine::WatchValues::Set("Gatherer 1", "Harvest");
    EXPECT_NE(Console().Execute("watch").find("Gatherer 1 = Harvest"), std::string::npos);
    Load();
    // More frames than the history holds, so the oldest times must be dropped and the newest stand
    // at the back.
    Frames(300, 0.01f);
    auto frames = Console().FrameTimes();
    ASSERT_EQ(frames.size(), static_cast<size_t>(DebugConsole::kFrameHistory));
    EXPECT_FLOAT_EQ(frames.back(), 0.01f);
}

TEST_F(DeveloperToolsTest, TheBackQuoteKeyOpensTheConsoleAndAnEntryCodeGuardsIt) {
    Load();
    Frame();
    Press(Engine::KeyCode::BackQuote);
    EXPECT_TRUE(Console().IsOpen());
    Press(Engine::KeyCode::BackQuote);
    EXPECT_FALSE(Console().IsOpen());
    Console().SetEntryCode("4711");
    // Setting a code locks a console that was usable a moment ago.
    EXPECT_FALSE(Console().IsUnlocked());
    EXPECT_EQ(Console().Execute("money 5").rfind("the console is locked", 0), 0u);
    EXPECT_FALSE(Console().Unlock("4712"));
    // The beginning of the right code is not enough.
    EXPECT_FALSE(Console().Unlock("471"));
    EXPECT_TRUE(Console().Unlock("4711"));
    EXPECT_EQ(Console().Execute("money 5"), "money 5");
}

// The entry code guards the console only if it cannot be guessed or skipped: an empty code opens
// nothing, wrong codes run out, and a code too long for the panel is refused rather than untypeable.
TEST_F(DeveloperToolsTest, TheEntryCodeRulesLeaveNoWayRound) {
    struct Case {
        const char* name;
        std::string code;
        std::vector<std::string> tries;
        bool unlocked;
        const char* locked;  // what the locked console says, when no code can open it any more
    };
    // Sits exactly on the limit; one more byte makes the code too long.
    const std::string longest(DebugConsole::kMaxCodeBytes, 'k');
    const std::vector<Case> cases = {
        {"an empty code", "", {"", " "}, false, "the entry code is empty"},
        {"four wrong codes, then the right one", "4711", {"1", "2", "3", "4", "4711"}, true, nullptr},
        {"five wrong codes use up the tries",
         "4711",
         {"1", "2", "3", "4", "5", "4711"},
         false,
         "too many wrong codes"},
        {"a code as long as the panel takes", longest, {longest}, true, nullptr},
        {"a code longer than the panel takes",
         longest + "k",
         {longest + "k", longest},
         false,
         "longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        Frame();
        // Neither an unlocked console nor used-up tries may carry over from the case before: the
        // longest permitted code must open right after a case that ran out of tries.
        Console().SetEntryCode(c.code);
        // The single results are ignored, as the state after the last try decides. With five wrong
        // codes first, even the right one comes too late.
        for (const std::string& code : c.tries) Console().Unlock(code);
        EXPECT_EQ(Console().IsUnlocked(), c.unlocked);
        const std::string answer = Console().Execute("money 5");
        if (c.unlocked) {
            EXPECT_EQ(answer, "money 5");
        } else {
            // The locked text is null just for the cases that end unlocked, so this branch has a
            // string to search for.
            EXPECT_NE(answer.find(c.locked), std::string::npos) << answer;
            // An empty string is found in any text, so the empty code is replaced by a control
            // character the answer is not expected to contain.
            EXPECT_EQ(answer.find(c.code.empty() ? "\x01" : c.code), std::string::npos)
                << "the code is never shown";
        }
    }
}

}  // namespace
}  // namespace Zub::Testing
