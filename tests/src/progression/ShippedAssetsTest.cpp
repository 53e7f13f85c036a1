/*
 * Instantiates the project's own prefabs in a scene built in code and checks what they do there.
 * The first test makes the objects a level changes by hand, instantiates the level templates one
 * after another, and collects the values found on those objects to compare the levels. The second
 * adds a level and the finish screens, pushes a match result to the state machine and taps through
 * to scene loading. SetUp provides the scene, the machine and the canvas, and the second test
 * calls it again for its cases.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <set>
#include <tuple>

#include "engine/anim/Animator.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/LevelDuelSettings.h"
#include "src/match/MatchTimer.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/progression/Level.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;

// The level templates and finish screens the game ships, on a duel made in code.
class ShippedAssetsTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
        // The scene made here is not in the build list, so the reload itself fails; the request
        // is what these tests look at.
        Engine::SetUnobservedErrorHandler([](std::exception_ptr) {});
        NewScene("Duel_1");
        machine = Make("Game")->AddComponent<GameStateMachine>();
        Engine::SceneObject* o = Engine::CreateRectObject(scene(), "Canvas");
        canvas = o->AddComponent<Engine::Canvas>();
    }
    // The path has to name an existing prefab, since the loaded asset is dereferenced straight
    // away.
    Engine::SceneObject* Build(const std::string& asset, Engine::Transform* parent = nullptr) {
        return Engine::Instantiate(*app->Assets().Load<Engine::Prefab>(asset), parent);
    }
    // Press and release get a frame apiece, so the input is handled as two separate steps and a
    // click has landed by the time this returns.
    void Tap(Engine::Vector2 at) {
        app->GetInput().PointerDown(at);
        Frame();
        app->GetInput().PointerUp(at);
        Frame();
    }
    void Wait(float seconds) { app->RunFor(seconds, 0.05f); }
    // False both for an inactive object and for a name not in the scene, so a check that expects
    // true is what proves a window exists.
    bool Shown(const std::string& name) {
        Engine::SceneObject* o = scene().FindObject(name, true);
        return o && o->ActiveInHierarchy();
    }

    static constexpr Engine::Vector2 kButton{270, 330};
    GameStateMachine* machine = nullptr;
    Engine::Canvas* canvas = nullptr;
};

TEST_F(ShippedAssetsTest, EveryLevelTemplateIsALevelThatSetsUpTheDuelItsOwnWay) {
    auto* opponent = Make("Opponent")->AddComponent<RandomAnimAttackPlayer>();
    opponent->EnemyHandAnim = Make("Hand")->AddComponent<Engine::Animator>();
    auto* referee = Make("Referee")->AddComponent<EnemyFightSystem>();
    // MatchTimer sits on an inactive object, so a template has to reach inactive objects for its
    // round time to show up in the comparison below.
    Engine::SceneObject* clockObject = Make("Clock");
    clockObject->SetActive(false);  // hidden until a round starts
    auto* clock = clockObject->AddComponent<MatchTimer>();
    auto* camera = Make("Camera")->AddComponent<Engine::Camera>();
    auto* table = Make("Table")->AddComponent<Engine::MeshRenderer>();
    auto* mat = Make("Table Mat")->AddComponent<Engine::MeshRenderer>();

    GameplaySettings* settings = CommonGameplayFacade::_gameData();
    ASSERT_NE(settings, nullptr);
    ASSERT_GE(settings->levels.size(), 5u);
    std::set<std::tuple<float, float, float, float, float>> feels;
    std::set<std::tuple<float, float, float>> looks;
    std::vector<std::string> hints;
    for (auto& level : settings->levels) {
        ASSERT_TRUE(level);
        SCOPED_TRACE(level->Name());
        Engine::SceneObject* built = Engine::Instantiate(*level);
        ASSERT_NE(built->GetComponent<Gameplay::Level>(), nullptr);
        EXPECT_EQ(built->GetComponent<Gameplay::Level>()->SceneNumber(), 1);
        EXPECT_GT(opponent->maxDelay, opponent->minDelay);
        feels.insert({opponent->minDelay, opponent->maxDelay, referee->countdownDuration, clock->roundTime,
                      opponent->EnemyHandAnim->Speed()});
        // Colours are folded into sums, so different sums prove different colours. The weight on
        // the mat's blue tells swapped channels apart: green 0.2 with blue 0.4 gives 1.0, the
        // reverse gives 0.8.
        looks.insert({camera->backgroundColor.r + camera->backgroundColor.g, table->color.r + table->color.b,
                      mat->color.g + 2 * mat->color.b});
        std::string hint;
        for (Engine::Text* t : scene().FindAll<Engine::Text>(true))
            if (t->text.find("REARS BACK") != std::string::npos) hint = t->text;
        hints.push_back(hint);
        // The level must be gone before the next one is built, or the first level's hint text
        // would still be found and counted for the later ones.
        Engine::DestroyImmediate(built);
    }
    // A set drops duplicates: with five levels, two that feel alike would leave four entries and
    // fail here.
    EXPECT_EQ(feels.size(), settings->levels.size());
    EXPECT_EQ(looks.size(), settings->levels.size()) << "every level has its own sky, table and mat";
    ASSERT_EQ(hints.size(), settings->levels.size());
    EXPECT_EQ(hints[0], "IT REARS BACK: LEAN AWAY") << "the first level teaches the counter";
    for (size_t i = 1; i < hints.size(); ++i) EXPECT_EQ(hints[i], "") << "level " << i + 1;
}

TEST_F(ShippedAssetsTest, TheFinishScreensOpenForTheirResultAndTheirButtonMovesOn) {
    struct Case {
        const char* name;
        // Takes the machine as an argument because SetUp replaces it for each case, after this
        // table has been made.
        std::function<void(GameStateMachine&)> result;
        const char* shown;
        // The win window's button claims the reward, which moves on once it has been paid.
        float settle;
    };
    const std::vector<Case> cases = {
        {"win", [](GameStateMachine& m) { m.Push(std::make_shared<WinState>()); }, "Win Window", 0.6f},
        {"loss", [](GameStateMachine& m) { m.Push(std::make_shared<LoseState>()); }, "Lose Window", 0},
        {"draw", [](GameStateMachine& m) { m.Push(std::make_shared<DrawState>()); }, "Draw Panel", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case a new scene, state machine and canvas, so a SceneLoading state reached by
        // the case before cannot satisfy the checks below.
        SetUp();
        Build("Levels/Level1");
        Build("UI/FinishScreens", &canvas->GetTransform());
        Frame();  // play starts
        for (const char* window : {"Win Window", "Lose Window", "Draw Panel"})
            EXPECT_FALSE(Shown(window)) << window;
        machine->Push(std::make_shared<RunningState>());
        c.result(*machine);
        Tap(kButton);  // before the window is there: nothing happens
        EXPECT_FALSE(machine->Was<SceneLoading>());
        Wait(1.1f);
        // Exactly one window may be open, the one that belongs to the pushed result; the other two
        // must have stayed hidden.
        for (const char* window : {"Win Window", "Lose Window", "Draw Panel"})
            EXPECT_EQ(Shown(window), std::string(window) == c.shown) << window;
        Tap({20, 20});  // beside the button
        EXPECT_FALSE(machine->Was<SceneLoading>());
        Tap(kButton);
        // Loss and draw wait 0 s, so the two frames of the tap must be enough to reach
        // SceneLoading.
        Wait(c.settle);
        EXPECT_TRUE(machine->Was<SceneLoading>());
    }
}

}  // namespace
}  // namespace Zub::Testing
