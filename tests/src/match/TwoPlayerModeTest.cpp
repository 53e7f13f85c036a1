/*
 * Loads the real duel scene with different stored player counts and checks how the mode component
 * rearranges it. With one player the opponent's own attacks stay on and the second stick is off.
 * With two, the attacks are cut off, the second stick steers that hand and each stick gets half of
 * the screen. The mode is settled when the component wakes up, so a changed choice takes effect
 * once the level has been loaded again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/persist/StoredSettings.h"
#include "engine/ui/Text.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/match/TwoPlayerMode.h"
#include "tests/support/EngineTest.h"

namespace {

class TwoPlayerModeTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
    }
    // Zero leaves the setting unwritten, which is how the default is tested. The frame after
    // loading lets the components run once before they are inspected.
    TwoPlayerMode* LoadDuel(int storedPlayers) {
        if (storedPlayers) app->Settings().SetInt(TwoPlayerMode::kPlayersKey, storedPlayers);
        app->LoadSceneNow("Duel");
        Frame();
        return scene().FindFirst<TwoPlayerMode>();
    }
    std::string Title(const std::string& window) {
        // Inactive objects are searched as well, since the result windows are closed while their
        // titles are read. Several texts are named Title, so the parent's name tells them apart.
        for (auto* text : scene().FindAll<Engine::Text>(true))
            if (text->GameObject().Name() == "Title" && text->GetTransform().Parent() &&
                text->GetTransform().Parent()->GameObject().Name() == window)
                return text->text;
        return "<none>";
    }
    JoystickOnUiTolvar* Stick(const std::string& name) {
        for (auto* s : scene().FindAll<JoystickOnUiTolvar>(true))
            if (s->GameObject().Name() == name) return s;
        return nullptr;
    }
};

TEST_F(TwoPlayerModeTest, OnePlayerIsTheDefaultAndLeavesTheDuelAsItWas) {
    TwoPlayerMode* mode = LoadDuel(0);
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->IsTwoPlayers());
    auto* ai = scene().FindFirst<RandomAnimAttackPlayer>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->Enabled());
    EXPECT_TRUE(ai->EnemyHandAnim);
    EXPECT_FALSE(Stick("Joystick Area 2")->GameObject().ActiveInHierarchy());
    EXPECT_EQ(Stick("Joystick Area")->touchAreaX, Engine::Vector2(0, 1));
    EXPECT_EQ(Title("Win Window"), "YOU WIN!");
    // The button names the mode it switches to, not the current one.
    EXPECT_EQ(mode->modeButtonLabel->text, "2 PLAYERS");
}

// Both the component and its animator reference have to be switched off, and the hand must run the
// steered controller instead. The touch areas meet at 0.5 without overlapping.
TEST_F(TwoPlayerModeTest, TwoPlayersSplitTheScreenAndHandTheOpponentToTheSecondStick) {
    TwoPlayerMode* mode = LoadDuel(2);
    ASSERT_TRUE(mode->IsTwoPlayers());
    auto* ai = scene().FindFirst<RandomAnimAttackPlayer>();
    EXPECT_FALSE(ai->Enabled());
    EXPECT_FALSE(ai->EnemyHandAnim);  // no attack of its own reaches the hand
    ASSERT_NE(mode->opponentHand->Controller(), nullptr);
    EXPECT_EQ(mode->opponentHand->Controller(), mode->steeredHand.Get());
    JoystickOnUiTolvar* left = Stick("Joystick Area");
    JoystickOnUiTolvar* right = Stick("Joystick Area 2");
    ASSERT_TRUE(right->GameObject().ActiveInHierarchy());
    EXPECT_EQ(left->touchAreaX, Engine::Vector2(0, 0.5f));
    EXPECT_EQ(right->touchAreaX, Engine::Vector2(0.5f, 1));
    EXPECT_TRUE(right->arrowKeys);
    EXPECT_EQ(Title("Win Window"), TwoPlayerMode::kLeftWins);
    EXPECT_EQ(Title("Lose Window"), TwoPlayerMode::kRightWins);
    EXPECT_EQ(mode->modeButtonLabel->text, "1 PLAYER");
}

// Toggling stores the new choice at once, while the level is loaded again some frames later.
TEST_F(TwoPlayerModeTest, TheModeButtonSwitchesTheStoredChoiceAndBuildsTheLevelAgain) {
    TwoPlayerMode* mode = LoadDuel(0);
    const int loads = app->ScenesLoaded();
    mode->TogglePlayers();
    EXPECT_EQ(TwoPlayerMode::StoredPlayers(), 2);
    // Waits for the reload, with a limit of 300 frames so that a load that does not come fails the
    // assertion below.
    for (int i = 0; i < 300 && app->ScenesLoaded() == loads; ++i) Frame();
    ASSERT_GT(app->ScenesLoaded(), loads);
    Frame();
    // The old component went away with its scene, so the pointer has to be looked up again.
    mode = scene().FindFirst<TwoPlayerMode>();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->IsTwoPlayers());
    mode->TogglePlayers();
    EXPECT_EQ(TwoPlayerMode::StoredPlayers(), 1);
}

// A fixed value of 1 or 2 overrides the stored choice, and 0 leaves the decision to it. A stored
// value other than 2, such as 7 or 0, counts as one player.
TEST_F(TwoPlayerModeTest, ALevelCanFixTheModeWhateverWasChosen) {
    struct Case {
        int stored, fixed;
        bool two;
    } cases[] = {{2, 1, false}, {1, 2, true}, {2, 0, true}, {7, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        app->Settings().SetInt(TwoPlayerMode::kPlayersKey, c.stored);
        NewScene();
        Engine::SceneObject* holder = Make("Players");
        // Switched off before the component is added, so that it does not wake up before players
        // is set.
        holder->SetActive(false);
        auto* mode = holder->AddComponent<TwoPlayerMode>();
        mode->players = c.fixed;
        holder->SetActive(true);  // wakes up now, with the level's value in place
        EXPECT_EQ(mode->IsTwoPlayers(), c.two) << "stored " << c.stored << ", fixed " << c.fixed;
    }
}

}  // namespace
