/*
 * Checks what follows a match result: continue buttons, result windows, objects switched or
 * destroyed on a state, and the way back to the saved level. Apart from the last test, which opens
 * scenes by name, each one loads the level scene, builds the component under test in code and
 * pushes a game state by hand instead of playing a match. Components that read their fields on
 * waking are set up on an inactive object, which is activated once the fields are filled in.
 * Delays are run through in short steps, with a check shortly before and after the moment
 * something is due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/progression/DestroyOnPostgame.h"
#include "src/progression/GameFinishWindowsSwitcher.h"
#include "src/progression/SwitchOff.h"
#include "src/ui/FinishScreenSceneLoader.h"
#include "src/ui/GoRecentLevelOnClick.h"
#include "src/ui/IRewardClaim.h"
#include "src/ui/SetActivityOnGameState.h"
#include "src/ui/Window.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {

// Stands in for the win screen's reward claim: a press anywhere starts it.
class ClaimStandIn : public Engine::Behaviour, public IRewardClaim {
public:
    bool claimed = false;
    bool IsClaimed() const override { return claimed; }
    // The button counts as down only in the frame of the press, so the claim is made on the press,
    // before the release that would otherwise continue.
    void Update() override {
        if (Engine::Application::Current().GetInput().GetMouseButtonDown(0)) claimed = true;
    }
};

namespace {

using namespace Zub::Core;

// MakeContinue centres a button of 200 by 100 here. At one pixel a unit it covers 170 to 370
// across and 430 to 530 in height, which leaves kElsewhere well outside.
const Engine::Vector2 kOnButton{270, 480};
const Engine::Vector2 kElsewhere{20, 20};

class FinishFlowTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        // The scene file holds nothing but the level object; whatever else a test needs, it adds
        // in code after loading.
        WriteLevelScene(R"({"name": "Level", "components": [{"type": "Level", "_sceneNumber": 1}]})");
    }
    // Loads the level scene and runs its first frame, in which play starts.
    void Begin() {
        Load();
        Frame();
    }
    // A continue button in the middle of the screen.
    template <class Loader>
    Loader* MakeContinue(bool isButton) {
        Engine::SceneObject* canvas = Engine::CreateRectObject(scene(), "Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::SceneObject* o = Engine::CreateRectObject(scene(), "Continue", canvas);
        // The cast is valid only because CreateRectObject made this object, which gives it a
        // RectTransform in place of a plain transform.
        static_cast<Engine::RectTransform&>(o->GetTransform()).SetSizeDelta({200, 100});
        o->AddComponent<Engine::Image>();
        // Switched off until _isButton is set, so the loader wakes up knowing its mode.
        o->SetActive(false);
        o->AddComponent<UI::DButton>();
        auto* loader = o->AddComponent<Loader>();
        // When false, a release anywhere on the screen continues; when true, only a click on the
        // button itself does.
        loader->_isButton = isButton;
        o->SetActive(true);
        return loader;
    }
    // Leaves the pointer down, so a test can look at the state between press and release or let go
    // somewhere else.
    void Press(Engine::Vector2 at) {
        app->GetInput().PointerDown(at);
        Frame();
    }
    // Releases and reports whether the scene started loading in that frame.
    bool Release(Engine::Vector2 at) {
        // The address is kept to notice a scene that was replaced within the frame. With a load
        // delay the old scene is still there after the frame, so entering SceneLoading counts as
        // well.
        Engine::Scene* before = &scene();
        app->GetInput().PointerUp(at);
        Frame();
        return &scene() != before || Machine()->Was<SceneLoading>();
    }
    bool Tap(Engine::Vector2 at) {
        Press(at);
        return Release(at);
    }
};

TEST_F(FinishFlowTest, WithoutAClaimTheFirstReleaseAnywhereContinuesOnce) {
    // The delay of half a second keeps the old scene alive after the first tap, so the two further
    // taps still reach the same loader and would show up as a second load.
    WriteCore(R"("nextLevelLoadDelay": 0.5)");
    Begin();
    auto* loader = MakeContinue<ReloadCurrentLevelOnClick>(false);
    Push<LoseState>();
    const int loads = app->ScenesLoaded();
    EXPECT_TRUE(Tap(kElsewhere));
    EXPECT_TRUE(loader->Was);
    Tap(kElsewhere);
    Tap(kOnButton);
    // Three taps, one of them on the button itself, but only the first may start loading.
    EXPECT_EQ(Machine()->Count<SceneLoading>(), 1);
    // Running 0.6 seconds passes the delay of 0.5, after which exactly one more scene must have
    // been loaded.
    app->RunFor(0.6f, 0.05f);
    EXPECT_EQ(app->ScenesLoaded(), loads + 1);
}

TEST_F(FinishFlowTest, TheTapThatClaimsTheRewardDoesNotAlsoContinue) {
    struct Case {
        const char* name;
        Engine::Vector2 at;
    };
    // On the button, one tap reaches the loader twice in its frame (click and release).
    for (const Case& c : {Case{"anywhere", kElsewhere}, Case{"on the button", kOnButton}}) {
        SCOPED_TRACE(c.name);
        Begin();
        // Not a pure button, so a release at either position would continue if the claim did not
        // use it up.
        auto* loader = MakeContinue<GoNextLevelOnClick>(false);
        auto* claim = Make("Claim")->AddComponent<ClaimStandIn>();
        Push<WinState>();
        Press(c.at);
        EXPECT_TRUE(claim->claimed);
        // The release belongs to the tap that made the claim, so it must be swallowed; the loader
        // notes this in _isClaimClickMissed, and the next full tap continues.
        EXPECT_FALSE(Release(c.at));
        EXPECT_TRUE(loader->_isClaimClickMissed);
        EXPECT_FALSE(loader->Was);
        EXPECT_TRUE(Tap(c.at));
    }
}

TEST_F(FinishFlowTest, WithoutClaimingTheFirstTapContinuesEvenWithAClaimPresent) {
    Begin();
    MakeContinue<GoNextLevelOnClick>(true);
    auto* claim = Make("Claim")->AddComponent<ClaimStandIn>();
    // A disabled component gets no Update, so the press leaves claimed false although the claim is
    // still in the scene.
    claim->SetEnabled(false);  // never claimed
    Push<WinState>();
    EXPECT_TRUE(Tap(kOnButton));
}

TEST_F(FinishFlowTest, AsAPureButtonOnlyAClickOnItContinues) {
    Begin();
    MakeContinue<ReloadCurrentLevelOnClick>(true);
    Push<DrawState>();
    // The same tap continues in the test without a claim, where _isButton is false.
    EXPECT_FALSE(Tap(kElsewhere));
    Press(kOnButton);
    EXPECT_FALSE(Release(kElsewhere));  // pressed on it, let go elsewhere: no click
    EXPECT_TRUE(Tap(kOnButton));
}

TEST_F(FinishFlowTest, TheWindowsOpenAfterTheirDelaysInRealTimeAndADrawOpensNeither) {
    // Written before Begin, so the delays are in place when the switcher is created.
    WriteAsset("Resources/UISettings.json",
               R"({"type": "UISettings", "winWindowOpenDelay": 0.5, "loseWindowOpenDelay": 2})");
    struct Case {
        const char* name;
        std::function<void()> result;
        float wait;
        bool win, lose;
    };
    // Both delays are checked from either side: the win window, due at 0.5, is closed at 0.45 and
    // open at 0.55, and the loss window, due at 2, is closed at 1.9 and open at 2.1. The draw
    // waits 3 seconds, longer than both, so a window that opened late would be seen.
    const std::vector<Case> cases = {
        {"win", [this] { Push<WinState>(); }, 0.45f, false, false},
        {"win later", [this] { Push<WinState>(); }, 0.55f, true, false},
        {"loss", [this] { Push<LoseState>(); }, 1.9f, false, false},
        {"loss later", [this] { Push<LoseState>(); }, 2.1f, false, true},
        {"draw", [this] { Push<DrawState>(); }, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Engine::SceneObject* win = Make("Win");
        Engine::SceneObject* lose = Make("Lose");
        auto* switcher = Make("Switcher")->AddComponent<GameFinishWindowsSwitcher>();
        Engine::SceneObject* holder = &switcher->GameObject();
        // The object is switched off and on again around the assignments, so the switcher is
        // enabled with both windows in place.
        holder->SetActive(false);
        switcher->_winWindow = win;
        switcher->_loseWindow = lose;
        holder->SetActive(true);
        // The test does not hide the windows itself, so finding them inactive shows that the
        // switcher closes them when it is enabled.
        EXPECT_FALSE(win->ActiveSelf());
        EXPECT_FALSE(lose->ActiveSelf());
        // Stops game time, so a delay counted in scaled time would never run out.
        app->SetTimeScale(0);
        c.result();
        app->RunFor(c.wait, 0.05f);
        EXPECT_EQ(win->ActiveSelf(), c.win);
        EXPECT_EQ(lose->ActiveSelf(), c.lose);
        // The application is shared by the cases, so the next Begin must not start with time
        // standing still.
        app->SetTimeScale(1);
    }
}

TEST_F(FinishFlowTest, AWindowsOwnOpenDelayReplacesTheSwitchersDelay) {
    Begin();
    Engine::SceneObject* window = Make("Window");
    // This window brings its own delay of 0.5; the plain object has no Window and so opens without
    // one.
    window->AddComponent<Window>()->_openDelay = 0.5f;
    Engine::SceneObject* plain = Make("Plain");
    window->SetActive(false);
    plain->SetActive(false);
    Engine::SceneObject* o = Make("Switch");
    o->SetActive(false);
    auto* s = o->AddComponent<SetActivityOnGameState>();
    // The empty entry sits in the middle on purpose: it must be skipped without keeping the entry
    // behind it from being switched.
    s->_onWin = {window, nullptr, plain};
    o->SetActive(true);
    Push<WinState>();
    EXPECT_FALSE(plain->ActiveSelf());  // even a zero delay waits for the tween update
    Frame(0.1f);
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_FALSE(window->ActiveSelf());
    // Together with the frame of 0.1 this makes 0.45 seconds, just short of the window's 0.5; the
    // next 0.1 brings it to 0.55.
    app->RunFor(0.35f, 0.05f);
    EXPECT_FALSE(window->ActiveSelf());
    app->RunFor(0.1f, 0.05f);
    EXPECT_TRUE(window->ActiveSelf());
}

TEST_F(FinishFlowTest, EachResultSwitchesItsOwnObjectsAndThoseOfTheEnd) {
    struct Case {
        const char* name;
        std::function<void()> push;
        std::vector<std::string> switched;
    };
    // Play is already running after Begin, so the first case goes through PauseState to enter
    // RunningState anew while the switch is listening.
    const std::vector<Case> cases = {
        {"running", [this] { Push<PauseState>(), Push<RunningState>(); }, {"Running"}},
        {"win", [this] { Push<WinState>(); }, {"Win", "Finish"}},
        {"loss", [this] { Push<LoseState>(); }, {"Lose", "Finish"}},
        {"draw", [this] { Push<DrawState>(); }, {"Draw", "Finish"}},
    };
    // The order matters, because the lists of the switch are filled from objects by index below.
    const std::vector<std::string> all = {"Running", "Win", "Draw", "Lose", "Finish"};
    for (bool toActive : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (toActive ? " on" : " off"));
            Begin();
            std::vector<Engine::SceneObject*> objects;
            for (const std::string& name : all) {
                objects.push_back(Make(name));
                // Each object starts in the opposite state, so a switch in either direction can be
                // seen, and so can one that was not due.
                objects.back()->SetActive(!toActive);
            }
            Engine::SceneObject* o = Make("Switch");
            o->SetActive(false);
            auto* s = o->AddComponent<SetActivityOnGameState>();
            s->_toggleToActive = toActive;
            s->_onRunning = {objects[0]};
            s->_onWin = {objects[1]};
            s->_onDraw = {objects[2]};
            s->_onLose = {objects[3]};
            s->_onGameFinish = {objects[4]};
            o->SetActive(true);
            c.push();
            Frame();
            for (size_t i = 0; i < all.size(); ++i) {
                const bool switched =
                    std::find(c.switched.begin(), c.switched.end(), all[i]) != c.switched.end();
                // Objects that do not belong to the result must keep their starting state, so a
                // list triggered by the wrong state fails as well.
                EXPECT_EQ(objects[i]->ActiveSelf(), switched ? toActive : !toActive) << all[i];
            }
        }
    }
}

TEST_F(FinishFlowTest, SwitchOffDeactivatesOnItsStateAndADrawCountsOnlyAsTheEnd) {
    using S = SwitchOff::GameState;
    // Whether the object is still active after the running state, and after each result.
    struct Case {
        S on;
        std::vector<bool> active;  // running, win, loss, draw
    };
    // GameFinish reacts to a win, a loss and a draw but not to running, hence true, false, false,
    // false. A draw leaves both the Win and the Lose switch alone.
    for (const Case& c :
         {Case{S::Running, {false, true, true, true}}, Case{S::Win, {true, false, true, true}},
          Case{S::Lose, {true, true, false, true}}, Case{S::GameFinish, {true, false, false, false}}}) {
        SCOPED_TRACE(static_cast<int>(c.on));
        std::vector<bool> seen;
        for (int result = 0; result < 4; ++result) {
            // Load is called without the frame that Begin adds, because play starts in that frame
            // and the switch must not miss or mix up its states. Loading anew for each result also
            // gives it an untouched object.
            Load();
            Engine::SceneObject* o = Make("Switch");
            o->SetActive(false);
            o->AddComponent<SwitchOff>()->_on = c.on;
            o->SetActive(true);
            if (result == 0) Push<RunningState>();
            if (result == 1) Push<WinState>();
            if (result == 2) Push<LoseState>();
            if (result == 3) Push<DrawState>();
            // Read without a frame in between, so the object has to be switched off during the
            // push itself.
            seen.push_back(o->ActiveSelf());
        }
        EXPECT_EQ(seen, c.active);
    }
}

TEST_F(FinishFlowTest, DestroyOnPostgameRemovesItsObjectAfterAWinOrALossOnly) {
    struct Case {
        const char* name;
        std::function<void()> push;
        bool removed;
    };
    // The last case only pushes the state and loads nothing, so an object that is still found was
    // spared by the component and not carried over into a new scene.
    const std::vector<Case> cases = {
        {"win", [this] { Push<WinState>(); }, true},
        {"loss", [this] { Push<LoseState>(); }, true},
        {"draw", [this] { Push<DrawState>(); }, false},
        {"scene change", [this] { Push<SceneLoading>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Engine::SceneObject* o = Make("Confetti");
        o->SetActive(false);
        // With a delay of 0.5 the object must still exist after 0.4 seconds in every case, and
        // after 0.6 it is gone only where removal is expected.
        o->AddComponent<DestroyOnPostgame>()->_delay = 0.5f;
        o->SetActive(true);
        c.push();
        app->RunFor(0.4f, 0.05f);
        EXPECT_NE(scene().FindObject("Confetti"), nullptr);
        app->RunFor(0.2f, 0.05f);
        EXPECT_EQ(scene().FindObject("Confetti") == nullptr, c.removed);
    }
}

TEST_F(FinishFlowTest, TheRecentLevelButtonAndTheLastLevelLoaderOpenTheSavedLevelScene) {
    // A sample scene sits in the build list beside the levels; no level is played there.
    WriteAsset(
        "build.json",
        R"({"scenes": ["scenes/Menu.json", "scenes/Duel_1.json", "scenes/Duel_2.json", "scenes/Duel_3.json",
                  "scenes/samples/Kit.json"]})");
    WriteAsset("scenes/samples/Kit.json", R"({"objects": []})");
    Start();  // reads the longer build list
    // Adds scenes for the other two levels, so that each level in the build list can be opened.
    WriteLevelScene("", 2);
    WriteLevelScene("", 3);
    WriteAsset("scenes/Menu.json",
               R"({"objects": [{"name": "Boot", "components": [{"type": "LastLevelSceneLoader"}]}]})");
    struct Case {
        int saved;
        const char* opened;
    };
    // A saved 3 opens the third level. 0 and 9 match no level, and 4 would be the place of the
    // sample scene after the levels, so all three fall back to Duel_1.
    for (const Case& c : {Case{3, "Duel_3"}, Case{0, "Duel_1"}, Case{9, "Duel_1"}, Case{4, "Duel_1"}}) {
        SCOPED_TRACE(c.saved);
        SaveInt("LastSceneNumber", c.saved);
        app->LoadSceneNow("Menu");
        Frame();
        EXPECT_EQ(scene().Name(), c.opened);

        // Saved again so that the button starts from the same number, whatever the first half has
        // stored since.
        SaveInt("LastSceneNumber", c.saved);
        // No case expects Duel_2, so a button that did nothing would be noticed.
        app->LoadSceneNow("Duel_2");
        Engine::SceneObject* o = Make("Recent");
        o->AddComponent<UI::DButton>();
        o->AddComponent<GoRecentLevelOnClick>()->OnClick();
        Frame();
        EXPECT_EQ(scene().Name(), c.opened);
    }
}

}  // namespace
}  // namespace Zub::Testing

// Only the Behaviour base is named here, although the class implements IRewardClaim as well.
ENGINE_REGISTER_COMPONENT(Zub::Testing::ClaimStandIn, Engine::Behaviour);
