/*
 * Loads the project's Duel scene with one or two players stored in the settings and checks what
 * the mode changes: sticks, thumbs, texts, pin bar, faces and the mode button. LoadDuel writes the
 * setting before the scene loads and runs one frame, so tests look at a scene whose components
 * have started. Tests about pins then call UseMarkers, which swaps the referee's two nails for
 * plain objects, and move those with Place instead of driving the thumbs. The referee, hero and
 * enemy pointers are shared by these helpers, so UseMarkers must run before Place. The last test
 * does without the Duel scene and wakes a lone mode component in a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoredSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "src/control/CJDrivesManipulator.h"
#include "src/control/HandKnobMoverFromJoystickUI.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/match/CountdownBarLook.h"
#include "src/match/DuelCoach.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/match/TwoPlayerMode.h"
#include "src/ui/Tutorial.h"
#include "tests/support/EngineTest.h"

namespace {

// The helpers search the scene that is loaded when they are called, so whatever they return has to
// be looked up again after another load.
class TwoPlayerModeTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
    }
    // With 0 nothing is written, which leaves the setting as it is rather than clearing it; 1 and
    // 2 go in before the load so that the mode finds them when it wakes.
    TwoPlayerMode* LoadDuel(int storedPlayers) {
        if (storedPlayers) app->Settings().SetInt(TwoPlayerMode::kPlayersKey, storedPlayers);
        app->LoadSceneNow("Duel");
        Frame();
        return scene().FindFirst<TwoPlayerMode>();
    }
    std::string Title(const std::string& window) {
        for (auto* text : scene().FindAll<Engine::Text>(true))
            if (text->GameObject().Name() == "Title" && text->GetTransform().Parent() &&
                text->GetTransform().Parent()->GameObject().Name() == window)
                return text->text;
        return "<none>";
    }
    // A missing object gives null instead of a crash here; callers that use the result directly
    // rely on the label being in the scene.
    Engine::Text* Label(const std::string& objectName) {
        Engine::SceneObject* o = scene().FindObject(objectName, true);
        return o ? o->GetComponent<Engine::Text>() : nullptr;
    }
    // Markers stand in for the nails, placed by the test.
    void UseMarkers() {
        // The referee takes its nails from these two fields, so replacing them lets a test set up
        // a pin by position alone, without moving a thumb through physics. The markers start three
        // units apart and level, so no pin is under way.
        referee = scene().FindFirst<EnemyFightSystem>();
        hero = Make("Hero Marker");
        enemy = Make("Enemy Marker");
        referee->heroNail = hero;
        referee->enemyNail = enemy;
        Place(3, 0);
    }
    // The left thumb's nail relative to the right one's, which stays put.
    void Place(float z, float y) {
        // Place(0.1f, 0.35f) puts the left nail at (0, 1.35, 0.1), close by and above the right
        // one at (0, 1, 0); a y of -0.35 puts it at height 0.65, underneath. The tests use a z of
        // 0.1 for contact and 3 for apart.
        enemy->GetTransform().SetPosition({0, 1, 0});
        hero->GetTransform().SetPosition({0, 1 + y, z});
    }
    // Down and up each get a frame of their own, so code that polls the input once a frame can see
    // both.
    void Tap() {
        app->GetInput().PointerDown({20, 20});
        Frame();
        app->GetInput().PointerUp({20, 20});
        Frame();
    }
    // Null until UseMarkers sets them for the scene loaded at that time;
    // BothSticksWaitBetweenRounds fills in the referee alone.
    EnemyFightSystem* referee = nullptr;
    Engine::SceneObject* hero = nullptr;
    Engine::SceneObject* enemy = nullptr;

    // Inactive sticks count as well, since with one player the second stick is in the scene but
    // switched off.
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
    // The two numbers are the left and right edge of the touch area as fractions of the screen
    // width, so (0, 1) is the whole width.
    EXPECT_EQ(Stick("Joystick Area")->touchAreaX, Engine::Vector2(0, 1));
    EXPECT_EQ(Title("Win Window"), "YOU WIN!");
    // The button names the mode that a press would switch to, not the one being played.
    EXPECT_EQ(mode->modeButtonLabel->text, "2 PLAYERS");
}

TEST_F(TwoPlayerModeTest, TwoPlayersSplitTheScreenAndHandTheOpponentToTheSecondStick) {
    TwoPlayerMode* mode = LoadDuel(2);
    ASSERT_TRUE(mode->IsTwoPlayers());
    auto* ai = scene().FindFirst<RandomAnimAttackPlayer>();
    EXPECT_FALSE(ai->Enabled());
    EXPECT_FALSE(ai->EnemyHandAnim);  // no attack of its own reaches the hand
    // Checked on its own because the comparison below would also hold if both controllers were
    // null.
    ASSERT_NE(mode->opponentHand->Controller(), nullptr);
    EXPECT_EQ(mode->opponentHand->Controller(), mode->steeredHand.Get());
    JoystickOnUiTolvar* left = Stick("Joystick Area");
    JoystickOnUiTolvar* right = Stick("Joystick Area 2");
    ASSERT_TRUE(right->GameObject().ActiveInHierarchy());
    // The two areas meet at 0.5, so together they cover the width and neither stick reaches into
    // the other's half.
    EXPECT_EQ(left->touchAreaX, Engine::Vector2(0, 0.5f));
    EXPECT_EQ(right->touchAreaX, Engine::Vector2(0.5f, 1));
    EXPECT_TRUE(right->arrowKeys);
    EXPECT_EQ(Title("Win Window"), TwoPlayerMode::kLeftWins);
    EXPECT_EQ(Title("Lose Window"), TwoPlayerMode::kRightWins);
    EXPECT_EQ(mode->modeButtonLabel->text, "1 PLAYER");
}

// On the last level the opponent's thumb is at its stiffest; two people still get equal ones.
TEST_F(TwoPlayerModeTest, TwoPlayersGetEqualThumbsOnEveryLevel) {
    // Saved before LoadDuel so that the scene comes up with this progress already in place.
    app->Save().Save("PassedLevels", 4);
    TwoPlayerMode* mode = LoadDuel(2);
    ASSERT_TRUE(mode->IsTwoPlayers());
    Frame();
    // The loop below indexes both lists up to 1, so a shorter list has to stop the test here.
    ASSERT_EQ(mode->leftJoints.size(), 2u);
    ASSERT_EQ(mode->rightJoints.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Joints are paired by index, which means something only while both lists run along the
        // thumb in the same order.
        Engine::ConfigurableJoint* left = mode->leftJoints[i].Get();
        Engine::ConfigurableJoint* right = mode->rightJoints[i].Get();
        EXPECT_FLOAT_EQ(right->AngularXDrive().positionSpring, left->AngularXDrive().positionSpring);
        EXPECT_FLOAT_EQ(right->AngularXDrive().positionDamper, left->AngularXDrive().positionDamper);
        EXPECT_FLOAT_EQ(right->AngularYZDrive().positionSpring, left->AngularYZDrive().positionSpring);
        // Same shape: the right thumb's boxes give way to capsules like the left one's.
        auto* leftShape = left->GameObject().GetComponent<Engine::CapsuleCollider>();
        auto* rightShape = right->GameObject().GetComponent<Engine::CapsuleCollider>();
        ASSERT_NE(rightShape, nullptr);
        EXPECT_TRUE(rightShape->Enabled());
        // The box must be off and not merely joined by a capsule, or the right thumb would collide
        // with two shapes where the left has one.
        EXPECT_FALSE(right->GameObject().GetComponent<Engine::BoxCollider>()->Enabled());
        EXPECT_FLOAT_EQ(rightShape->Radius(), leftShape->Radius());
        EXPECT_FLOAT_EQ(rightShape->Height(), leftShape->Height());
    }
    // The same stick: the level's gain for a part-way push goes to both.
    std::vector<float> gains;
    for (auto* mover : scene().FindAll<HandKnobMoverFromJoystickUI>()) gains.push_back(mover->multiplier);
    ASSERT_EQ(gains.size(), 2u);
    // Two gains of 1 would also be equal; asking for more than 1 shows that the level's gain is
    // really in force on both sides.
    EXPECT_GT(gains[0], 1) << "the level's gain";
    EXPECT_FLOAT_EQ(gains[0], gains[1]);
    // The stiffening by the stick starts from the same springs on both sides.
    std::vector<CJDrivesManipulator*> stiffeners = scene().FindAll<CJDrivesManipulator>();
    ASSERT_EQ(stiffeners.size(), 2u);
    // It does not matter which hand FindAll returns first, as equality reads the same both ways.
    EXPECT_EQ(stiffeners[0]->initialDriveXvalues, stiffeners[1]->initialDriveXvalues);
    auto* referee = scene().FindFirst<EnemyFightSystem>();
    // The local height is measured from the nail's own parent, so it compares the thumbs
    // themselves wherever the hands happen to be.
    EXPECT_FLOAT_EQ(referee->enemyNail->GetTransform().LocalPosition().y,
                    referee->heroNail->GetTransform().LocalPosition().y)
        << "the same reach";
    // This compares pointers: with one and the same material in both fields, choosing between them
    // cannot change the grip.
    EXPECT_EQ(referee->highFrictionMaterial.Get(), referee->lowFrictionMaterial.Get())
        << "the same grip whoever is on top";
    EXPECT_EQ(mode->opponentHand->Controller(), referee->heroNail->GetScene()
                                                    .FindObject("Player Reference")
                                                    ->GetComponent<Engine::Animator>()
                                                    ->Controller())
        << "the same poses";
}

// The counterpart of the test above: it keeps the levelling meant for two people from leaking into
// the duel against the computer.
TEST_F(TwoPlayerModeTest, OnePlayerKeepsTheOpponentsLongStiffThumb) {
    LoadDuel(1);
    auto* referee = scene().FindFirst<EnemyFightSystem>();
    EXPECT_GT(referee->enemyNail->GetTransform().LocalPosition().y,
              referee->heroNail->GetTransform().LocalPosition().y);
    EXPECT_NE(referee->highFrictionMaterial.Get(), referee->lowFrictionMaterial.Get());
    for (const auto& box : referee->enemyColliders) EXPECT_TRUE(box->Enabled());
}

// Every text that spoke to the one player names a side.
TEST_F(TwoPlayerModeTest, TwoPlayersReadTextsThatNameTheSide) {
    struct Case {
        const char* label;
        const char* one;
        const char* two;
    } cases[] = {{"Round Won!", "ROUND WON!", "LEFT TAKES THE ROUND"},
                 {"Round Lost", "ROUND LOST", "RIGHT TAKES THE ROUND"},
                 {"Label", "TRY AGAIN", "REMATCH"}};
    // The second pass overwrites the stored 1 with 2 and loads the scene afresh, so texts changed
    // by one mode cannot carry over into the other.
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        LoadDuel(players);
        for (const Case& c : cases) {
            bool found = false;
            // A name such as Label can belong to several objects, so one of them with the expected
            // text is enough. Inactive ones are included, as the result texts are hidden at this
            // point.
            for (auto* text : scene().FindAll<Engine::Text>(true))
                found = found || (text->GameObject().Name() == c.label &&
                                  text->text == (players == 2 ? c.two : c.one));
            EXPECT_TRUE(found) << c.label << " does not read " << (players == 2 ? c.two : c.one);
        }
        auto* judge = scene().FindFirst<EnemyFightSystem>();
        // With one player the two texts tell that player what to do; with two they announce who is
        // on top, the left side in holdText and the right side in escapeText.
        EXPECT_EQ(judge->holdText, players == 2 ? "LEFT PINS!" : "HOLD ENEMY!");
        EXPECT_EQ(judge->escapeText, players == 2 ? "RIGHT PINS!" : "ESCAPE THE PIN!");
        // Each half is marked, and the level's own one-player start screen gives way.
        EXPECT_EQ(scene().FindObject("Left Half", true)->ActiveInHierarchy(), players == 2);
        EXPECT_EQ(scene().FindObject("Right Half", true)->ActiveInHierarchy(), players == 2);
        // The tutorial is looked for one frame later than the halves, which leaves time for its
        // removal to take effect.
        Frame();
        EXPECT_EQ(scene().FindFirst<Zub::UI::Tutorial>() != nullptr, players == 1);
        // Unlike the tutorial, which can no longer be found with two players, the coach stays in
        // the scene and is only disabled.
        ASSERT_NE(scene().FindFirst<DuelCoach>(), nullptr);
        EXPECT_EQ(scene().FindFirst<DuelCoach>()->Enabled(), players == 1)
            << "the coach speaks to one player";
    }
}

TEST_F(TwoPlayerModeTest, ThePinBarShowsWhosePinItIs) {
    LoadDuel(2);
    UseMarkers();
    auto* look = scene().FindFirst<CountdownBarLook>();
    // The expected colours are read from the bar itself, so restyling it does not break the test.
    struct Case {
        float rise;
        const char* side;
        Engine::Color colour;
    } cases[] = {{0.35f, "LEFT", look->leftColor}, {-0.35f, "RIGHT", look->rightColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Place(0.1f, c.rise);
        // Contact has to last a while before the countdown starts; 45 frames are enough, and the
        // assertion below catches it if they no longer are. The second case follows without
        // parting the nails, so the bar must also change sides when the pin turns over.
        Frames(45);
        ASSERT_TRUE(referee->counting);
        EXPECT_EQ(Label("Pin Countdown Side")->text, c.side);
        EXPECT_EQ(look->fill->color, c.colour);
    }
}

TEST_F(TwoPlayerModeTest, APinThatBreaksOffInARoundIsCalledAnEscape) {
    LoadDuel(2);
    UseMarkers();
    // Starts the round, since the call belongs to a round in play; the assertion below makes sure
    // that the tap was taken.
    Tap();
    ASSERT_TRUE(scene().FindFirst<MatchSystem>()->RoundInPlay());
    Engine::Text* call = Label("Escape");
    ASSERT_NE(call, nullptr);
    // The side that was underneath is the one that escapes: at a rise of 0.35 the left nail is on
    // top, so the text is "RIGHT ESCAPES!".
    struct Case {
        float rise;
        const char* text;
    } cases[] = {{0.35f, "RIGHT ESCAPES!"}, {-0.35f, "LEFT ESCAPES!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Place(0.1f, c.rise);
        Frames(45);
        ASSERT_TRUE(referee->counting);
        EXPECT_FALSE(call->GameObject().ActiveInHierarchy());
        // Only the distance changes, from 0.1 to 3. The height difference stays, so the pin breaks
        // because the nails part and not because they are level.
        Place(3, c.rise);
        Frame();
        EXPECT_TRUE(call->GameObject().ActiveInHierarchy());
        EXPECT_EQ(call->text, c.text);
        // Long enough for the call to disappear again, which the next case needs because it
        // expects the label hidden during its own countdown.
        Frames(80);
        EXPECT_FALSE(call->GameObject().ActiveInHierarchy()) << "a moment, not for good";
    }
    // A contact too short for a countdown is no pin to escape.
    Place(0.1f, 0.35f);
    // Ten frames against the 45 above: the nails touch but part before a countdown begins.
    Frames(10);
    Place(3, 0.35f);
    Frame();
    EXPECT_FALSE(call->GameObject().ActiveInHierarchy());
}

// The player's face hangs on the right of the screen, away from the thumbs; with two people the
// left player's face must be on the left.
TEST_F(TwoPlayerModeTest, EachSidesFaceIsOnItsOwnHalf) {
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        LoadDuel(players);
        // The positions are read after 30 more frames, so that whatever moves into place at the
        // start of the scene has time to do so.
        Frames(30);
        auto* judge = scene().FindFirst<EnemyFightSystem>();
        Engine::Camera* camera = nullptr;
        // The scene may hold more than one camera, so the tag picks the one whose view the player
        // sees.
        for (auto* c : scene().FindAll<Engine::Camera>())
            if (c->GameObject().CompareTag("MainCamera")) camera = c;
        ASSERT_NE(camera, nullptr);
        const float player =
            camera->WorldToScreenPoint(judge->playerEmotionChanger->maskSocket->Position()).x;
        const float opponent =
            camera->WorldToScreenPoint(judge->enemyEmotionChanger->maskSocket->Position()).x;
        const float middle = app->ScreenWidth() / 2.0f;
        // With two players each face must lie on its own side of the middle. With one player only
        // the order counts: the player's face is further right than the opponent's, wherever the
        // middle is.
        if (players == 2) {
            EXPECT_LT(player, middle);
            EXPECT_GT(opponent, middle);
        } else {
            EXPECT_GT(player, opponent);
        }
    }
}

// The referee locks the left stick between rounds; the right one must not keep its thumb up
// while the left one rests.
TEST_F(TwoPlayerModeTest, BothSticksWaitBetweenRounds) {
    LoadDuel(2);
    JoystickOnUiTolvar* left = Stick("Joystick Area");
    JoystickOnUiTolvar* right = Stick("Joystick Area 2");
    referee = scene().FindFirst<EnemyFightSystem>();
    // Calls the referee directly, which locks the sticks without playing a round to its end.
    referee->DisablePlayerEnemyMovement();
    // The right stick is checked only after a frame, so it may pick up the lock in an update and
    // not within the call itself.
    Frame();
    EXPECT_TRUE(left->joystickMasterDisabled);
    EXPECT_TRUE(right->joystickMasterDisabled);
    referee->EnablePlayerEnemyMovement();
    Frame();
    EXPECT_FALSE(right->joystickMasterDisabled);
}

TEST_F(TwoPlayerModeTest, TheModeButtonSwitchesTheStoredChoiceAndBuildsTheLevelAgain) {
    TwoPlayerMode* mode = LoadDuel(0);
    // Counted before the toggle, so the loop below can tell the rebuilt level from the one already
    // loaded.
    const int loads = app->ScenesLoaded();
    mode->TogglePlayers();
    EXPECT_EQ(TwoPlayerMode::StoredPlayers(), 2);
    // The wait ends at the first new load. The limit of 300 frames turns a load that never comes
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 300 && app->ScenesLoaded() == loads; ++i) Frame();
    ASSERT_GT(app->ScenesLoaded(), loads);
    Frame();
    // The earlier pointer belongs to the scene that was replaced, so the mode is looked up again
    // before use.
    mode = scene().FindFirst<TwoPlayerMode>();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->IsTwoPlayers());
    mode->TogglePlayers();
    EXPECT_EQ(TwoPlayerMode::StoredPlayers(), 1);
}

TEST_F(TwoPlayerModeTest, ALevelCanFixTheModeWhateverWasChosen) {
    // A fixed value of 1 or 2 wins over the stored one, while 0 leaves the choice to the settings:
    // stored 2 with fixed 1 gives one player, stored 2 with fixed 0 gives two. A stored number
    // that is no valid choice, such as 7, counts as one player.
    struct Case {
        int stored, fixed;
        bool two;
    } cases[] = {{2, 1, false}, {1, 2, true}, {2, 0, true}, {7, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        // Here a 0 is really written, unlike in LoadDuel, because the cases share the settings and
        // the 7 of the case before would otherwise remain.
        app->Settings().SetInt(TwoPlayerMode::kPlayersKey, c.stored);
        NewScene();
        Engine::SceneObject* holder = Make("Players");
        // On an active object the component would wake as soon as it is added and settle the mode
        // before players is set.
        holder->SetActive(false);
        auto* mode = holder->AddComponent<TwoPlayerMode>();
        mode->players = c.fixed;
        holder->SetActive(true);  // wakes up now, with the level's value in place
        EXPECT_EQ(mode->IsTwoPlayers(), c.two) << "stored " << c.stored << ", fixed " << c.fixed;
    }
}

}  // namespace
