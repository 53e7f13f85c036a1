/*
 * Checks how scene loads are requested, delayed, merged and announced, and how the routine
 * resolver replaces work run under the same id. Scenes and settings are written as JSON, loaded by
 * the test application, and then driven frame by frame. A request in a level scene pushes
 * SceneLoading, which listeners hear as OnPostgame, and the load follows after the configured
 * delay. Tests mark the load count beforehand and compare the difference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "src/core/RoutineResolver.h"
#include "src/core/SceneTransitionAnimations.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;

// Counts the OnPostgame calls it hears, across scenes.
class PostgameCounter : public GameStateMachineUser {
public:
    // Static, because the listener object is replaced with each scene while the count has to run
    // on. SetUp therefore resets it for each test.
    static inline int calls = 0;
    void OnPostgame() override { ++calls; }
};

class SceneLoaderTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        PostgameCounter::calls = 0;
    }
    // A level scene (with a Level) or a plain one, with a postgame listener.
    Engine::Scene& LoadScene(bool withLevel) {
        // The Level part starts with its own comma, so both variants join into a valid list of
        // objects.
        WriteLevelScene(std::string(R"({"name": "Listener", "components": [{"type": "PostgameCounter"}]})") +
                        (withLevel ? R"(, {"name": "Level", "components": [{"type": "Level"}]})" : ""));
        return Load();
    }
    int loadsBefore = 0;
    // Loads made while preparing a test also count in ScenesLoaded, so the checks use the
    // difference from this mark.
    void MarkLoads() { loadsBefore = app->ScenesLoaded(); }
    int LoadsSinceMark() { return app->ScenesLoaded() - loadsBefore; }
};

TEST_F(SceneLoaderTest, RequestsDuringALoadAreMergedIntoTheFirst) {
    for (const char* core : {"", R"("nextLevelLoadDelay": 0.2)"}) {
        SCOPED_TRACE(core);
        Start();
        WriteCore(core);
        WriteBuild(2);
        WriteLevelScene("", 2);
        LoadScene(true);
        // The loop runs twice within one test, so the count of the first pass has to be cleared
        // here.
        PostgameCounter::calls = 0;
        MarkLoads();
        Loader()->ReloadCurrentScene();
        Loader()->ReloadCurrentScene();
        // The first request wins: level 2 exists, but this call is dropped and Duel_1 is what
        // opens. The 0.5 s run below is longer than the 0.2 s delay, so a second load would have
        // had time to show.
        Loader()->LoadLevel(2);
        EXPECT_EQ(Machine()->Count<SceneLoading>(), 1);
        EXPECT_EQ(PostgameCounter::calls, 1);
        app->RunFor(0.5f, 0.05f);
        EXPECT_EQ(LoadsSinceMark(), 1);
        EXPECT_EQ(scene().Name(), "Duel_1");
        EXPECT_EQ(PostgameCounter::calls, 1);
        EXPECT_FALSE(Loader()->_isSceneLoading);  // the new scene's loader is idle
    }
}

TEST_F(SceneLoaderTest, WithoutDelayTheSceneIsReplacedInTheSameFrameEvenWhenPaused) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        LoadScene(true);
        MarkLoads();
        const Engine::Scene* before = &scene();
        app->SetTimeScale(timeScale);
        Loader()->ReloadCurrentScene();
        EXPECT_TRUE(Machine()->Was<SceneLoading>());
        // The request leaves the load pending; the next frame carries it out, even at time scale
        // 0.
        EXPECT_TRUE(app->HasPendingSceneLoad());
        Frame();
        EXPECT_EQ(LoadsSinceMark(), 1);
        // The reloaded scene has the same name as the old one, so the address and the load count
        // are what show the replacement.
        EXPECT_NE(&scene(), before);
        EXPECT_EQ(scene().Name(), "Duel_1");
    }
}

TEST_F(SceneLoaderTest, TheDelayRunsInGameTimeSoAPausedGameDoesNotLoad) {
    WriteCore(R"("nextLevelLoadDelay": 1.5)");
    LoadScene(true);
    MarkLoads();
    app->SetTimeScale(0);
    Loader()->ReloadCurrentScene();
    EXPECT_EQ(PostgameCounter::calls, 1);  // announced at once
    // Three seconds at time scale 0 add nothing to the 1.5 s delay. Afterwards 1.3 s is still too
    // short, and another 0.3 s makes 1.6 s, which is enough.
    app->RunFor(3, 0.1f);
    EXPECT_EQ(LoadsSinceMark(), 0);
    app->SetTimeScale(1);
    app->RunFor(1.3f, 0.1f);
    EXPECT_EQ(LoadsSinceMark(), 0);
    app->RunFor(0.3f, 0.1f);
    EXPECT_EQ(LoadsSinceMark(), 1);
}

TEST_F(SceneLoaderTest, ASceneWithoutLevelIsReplacedAtOnceWithoutAnyState) {
    WriteCore(R"("nextLevelLoadDelay": 1.5)");
    LoadScene(false);
    MarkLoads();
    app->SetTimeScale(0);
    // The long delay, the stopped time and this tween are set up so that a load after a single
    // frame, with the tween still active, shows that the delay and the clearing are both skipped.
    Engine::Tweens::DelayedCall(10, [] {});
    Loader()->ReloadCurrentScene();
    EXPECT_FALSE(Machine()->Was<SceneLoading>());
    EXPECT_EQ(PostgameCounter::calls, 0);
    Frame();
    EXPECT_EQ(LoadsSinceMark(), 1);
    EXPECT_EQ(Engine::Tweens::ActiveCount(), 1);  // tweens are left alone
}

TEST_F(SceneLoaderTest, TweensAndPendingDelayedCallsAreClearedBeforeTheLoadWhenAsked) {
    struct Case {
        const char* core;
        int tweensAfterLoad;
    };
    for (const Case& c : {Case{R"("nextLevelLoadDelay": 0.5)", 0},
                          Case{R"("nextLevelLoadDelay": 0.5, "clearTweensOnSceneExit": false)", 2}}) {
        SCOPED_TRACE(c.core);
        Start();
        WriteCore(c.core);
        LoadScene(true);
        bool fired = false;
        Engine::Tweens::DelayedCall(5, [&fired] { fired = true; });
        // Both tweens last 5 s, far beyond the 0.6 s run, so they cannot end by themselves: 0 left
        // means they were cleared, 2 means they were kept.
        Engine::Tweens::Value(0, 1, 5, [](float) {});
        Loader()->ReloadCurrentScene();
        app->RunFor(0.6f, 0.1f);
        EXPECT_EQ(scene().Name(), "Duel_1");
        EXPECT_EQ(Engine::Tweens::ActiveCount(), c.tweensAfterLoad);
        EXPECT_FALSE(fired);
    }
}

TEST_F(SceneLoaderTest, TheTransitionObjectShowsAfterTheDelayInRealTime) {
    WriteCore(R"("nextLevelLoadDelay": 0.5)");
    WriteLevelScene(R"({"name": "Level", "components": [{"type": "Level"}]},
        {"id": "fade", "name": "Fade", "active": false},
        {"name": "Transition", "components": [{"type": "SceneTransitionAnimations", "_fadeOut": {"ref": "fade"}}]})");
    Load();
    Frame();
    Engine::SceneObject* fade = scene().FindObject("Fade", true);
    // Game time runs slower than real time: the fade (real time) comes before the load.
    app->SetTimeScale(0.5f);
    Loader()->ReloadCurrentScene();
    // At half speed the 0.5 s delay of game time takes 1 s of real time. The fade is still hidden
    // at 0.45 s and visible at 0.55 s, when only 0.275 s of game time has passed. The scene is not
    // yet replaced then, so the fade pointer is still valid.
    app->RunFor(0.45f, 0.05f);
    EXPECT_FALSE(fade->ActiveSelf());
    app->RunFor(0.1f, 0.05f);
    EXPECT_TRUE(fade->ActiveSelf());
}

TEST_F(SceneLoaderTest, LoadLevelOpensTheLevelSceneOfThatNumber) {
    WriteBuild(3);
    for (int n = 1; n <= 3; ++n) WriteLevelScene("", n);
    struct Case {
        int requested;
        std::string opened;
    };
    // Numbers outside 1 to 3 open the first level. They are not clamped to the nearest one: 4
    // gives Duel_1, not Duel_3.
    for (const Case& c :
         std::vector<Case>{{0, "Duel_1"}, {-3, "Duel_1"}, {4, "Duel_1"}, {2, "Duel_2"}, {3, "Duel_3"}}) {
        SCOPED_TRACE(c.requested);
        // Returning to the menu before each request keeps the scene opened by the previous case
        // from passing as the result.
        app->LoadSceneNow("Menu");
        EXPECT_EQ(SceneLoader::CountOfLevelsInGame(), 3);
        Loader()->LoadLevel(c.requested);
        Frame();
        EXPECT_EQ(scene().Name(), c.opened);
    }
}

TEST_F(SceneLoaderTest, LoadLevelWithoutLevelScenesOpensNothing) {
    WriteBuild(0);
    app->LoadSceneNow("Menu");
    MarkLoads();
    Loader()->LoadLevel(1);
    Frames(2);
    EXPECT_EQ(LoadsSinceMark(), 0);
    EXPECT_EQ(SceneLoader::CountOfLevelsInGame(), 0);
}

TEST_F(SceneLoaderTest, TheSceneWithoutLoaderGetsOneMadeAtRunTime) {
    LoadScene(true);
    SceneLoader* loader = Loader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GameObject().Name(), "SceneLoader [created at runtime]");
    EXPECT_EQ(Loader(), loader);
    EXPECT_EQ(SceneLoader::CurrentSceneName(), "Duel_1");
}

class RoutineResolverTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }
    // Adds one tick per resumption and has no end of its own. The coroutine keeps a reference to
    // the counter, so the counter must outlive the running routine.
    static Engine::Routine Tick(int& ticks) {
        for (;;) {
            ++ticks;
            co_await Engine::NextFrame();
        }
    }
};

TEST_F(RoutineResolverTest, ATweenRunUnderAnIdReplacesTheOneBeforeWithoutCompletingIt) {
    RoutineResolver* resolver = CommonGameplayFacade::_routineResolver();
    ASSERT_NE(resolver, nullptr);
    EXPECT_FALSE(resolver->IsTweenPlaying("pulse"));
    float a = 0, b = 0;
    bool firstCompleted = false;
    Engine::TweenHandle first = Engine::Tweens::Value(0, 1, 1, [&a](float v) { a = v; });
    // The tween is paused here and reported as playing after Run, so Run is what sets it going.
    first.OnComplete([&firstCompleted] { firstCompleted = true; }).Pause();
    resolver->Run(first, "pulse");
    EXPECT_TRUE(resolver->IsTweenPlaying("pulse"));
    Frames(10);
    resolver->Run(Engine::Tweens::Value(0, 1, 1, [&b](float v) { b = v; }), "pulse");
    // Long enough for the second tween to reach 1. Had the first gone on, `a` would be at 1 as
    // well instead of below 0.5.
    Frames(70);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(firstCompleted);
    EXPECT_LT(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1);

    Engine::TweenHandle third = Engine::Tweens::Value(0, 1, 1, [](float) {});
    resolver->Run(third, "pulse");
    resolver->StopTween("pulse");
    EXPECT_FALSE(resolver->IsTweenPlaying("pulse"));
    // Stopping ends the tween but leaves its handle under the id, so GetTween returning a handle
    // does not mean it is playing. An unknown id gives an empty handle.
    EXPECT_EQ(resolver->GetTween("pulse"), third);  // still registered
    EXPECT_EQ(resolver->GetTween("other"), Engine::TweenHandle());
}

TEST_F(RoutineResolverTest, ARoutineRunUnderAnIdStopsTheOneBefore) {
    RoutineResolver* resolver = CommonGameplayFacade::_routineResolver();
    int first = 0, second = 0;
    resolver->Run(Engine::StartRoutine(Tick(first)), "loop");
    Frames(3);
    Engine::RoutineHandle next = Engine::StartRoutine(Tick(second));
    resolver->Run(next, "loop");
    // Taken after the second routine has replaced the first; three more frames must leave this
    // number unchanged.
    const int firstTicks = first;
    Frames(3);
    EXPECT_EQ(first, firstTicks);
    EXPECT_GT(second, 1);
    resolver->StopRoutine("loop");
    EXPECT_FALSE(next.IsRunning());
    EXPECT_EQ(resolver->GetRoutine("loop"), next);
    EXPECT_FALSE(resolver->GetRoutine("other").IsRunning());
}

}  // namespace
}  // namespace Zub::Testing

// Registration lets the scene JSON name "PostgameCounter" as a component type; LoadScene depends
// on it.
ENGINE_REGISTER_COMPONENT(Zub::Testing::PostgameCounter, Zub::Core::GameStateMachineUser);
