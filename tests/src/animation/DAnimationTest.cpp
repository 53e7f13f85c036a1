#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/routine/Routine.h"
#include "src/animation/DurationData.h"
#include "src/animation/MovementAnimation.h"
#include "src/utilities/GameplaySugar.h"
#include "tests/src/animation/AnimationTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace Zub::Testing {
namespace {

using Animations::AnimationPlayMode;
using Animations::MovementAnimation;
using Common::Axis;

// A move up by 2 in one second (linear), the shape most cases below use.
class DAnimationTest : public AnimationTest {
protected:
    MovementAnimation* MoveUp(Engine::SceneObject*& o, float by = 2) {
        auto* m = Add<MovementAnimation>(o);
        m->isEndPointModee = false;
        m->_axis = Axis::Y;
        m->to = by;
        return m;
    }
    static float Y(Engine::SceneObject* o) { return Pos(o).y; }
};

TEST_F(DAnimationTest, AMoveIsAtItsStartMiddleAndEndOnTime) {
    Engine::SceneObject* o;
    MoveUp(o);
    o->SetActive(true);
    EXPECT_NEAR(Y(o), 0, 1e-4f);
    Wait(0.5f);
    EXPECT_NEAR(Y(o), 1, 0.03f);
    Wait(0.6f);
    EXPECT_NEAR(Y(o), 2, 1e-4f);
}

struct LoopCase {
    int loops;
    bool destroyOnFinish;
    int completions;      // after everything is over
    bool destroyed;       // likewise
    float yAfterOnePass;  // one second in
    float yAtEnd;         // after ten seconds; negative: still moving
};

class DAnimationLoopTest : public DAnimationTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(DAnimationLoopTest, PassesCompletionAndDestructionFollowTheLoopCount) {
    const LoopCase& c = GetParam();
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->_loops = c.loops;
    m->_destroyOnFinish = c.destroyOnFinish;
    Engine::SceneObject* chainedObject;
    auto* chained = MoveUp(chainedObject, 1);
    chained->_playMode = AnimationPlayMode::PlayByScript;
    chainedObject->SetActive(true);
    m->_onComplete.emplace_back(chained);
    int completions = 0;
    m->Completed.Subscribe([&] { ++completions; });
    Engine::Ref<Engine::SceneObject> handle(o);
    o->SetActive(true);
    Wait(1.01f);
    EXPECT_NEAR(Y(o), c.yAfterOnePass, 0.05f);
    Wait(9);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(!handle, c.destroyed);
    if (handle && c.yAtEnd >= 0) {
        EXPECT_NEAR(Y(o), c.yAtEnd, 0.05f);
    } else if (handle) {
        const float y = Y(o);
        Wait(0.1f);
        EXPECT_NE(Y(o), y);
    }
    // The chain runs exactly when Completed is raised.
    EXPECT_NEAR(Y(chainedObject), c.completions > 0 ? 1.0f : 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    LoopTable, DAnimationLoopTest,
    ::testing::Values(LoopCase{1, false, 1, false, 2, 2},  // one forward pass
                      LoopCase{1, true, 1, true, 2, 0},    // gone after duration + kill delay
                      LoopCase{2, false, 0, false, 2, 0},  // there and back, silently
                      LoopCase{2, true, 1, true, 2, 0},
                      LoopCase{3, true, 0, false, 2, 0},  // two full cycles, never complete
                      LoopCase{0, true, 0, false, 2, 2},  // once, no handlers, kept
                      LoopCase{-1, false, 0, false, 2, -1}));

TEST_F(DAnimationTest, AnEndlessLoopPausesBetweenPassesAndStopEndsItAfterThePass) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->_loops = -1;
    m->delayBetweenYoyo = 0.5f;
    m->delayBetweenCycles = 0.5f;
    o->SetActive(true);
    Wait(1.25f);  // forward pass done, waiting at the top
    EXPECT_NEAR(Y(o), 2, 1e-3f);
    Wait(1.25f);  // backward pass: 1.5 .. 2.5
    EXPECT_NEAR(Y(o), 0, 0.05f);
    Wait(0.75f);                     // 3.25: the next cycle is a quarter up
    EXPECT_NEAR(Y(o), 0.5f, 0.12f);  // each wait ends on a frame
    EXPECT_NE(m->Stop(), nullptr);
    Wait(5);  // the pass runs on to the top and nothing follows
    EXPECT_NEAR(Y(o), 2, 1e-3f);
}

TEST_F(DAnimationTest, StopWithoutACycleDelayPausesTheTween) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    EXPECT_EQ(m->Stop(), nullptr);  // nothing built yet
    o->SetActive(true);
    Wait(0.5f);
    m->Stop();
    const float y = Y(o);
    Wait(1);
    EXPECT_NEAR(Y(o), y, 1e-5f);
    EXPECT_FALSE(m->IsPlaying());
}

TEST_F(DAnimationTest, TheStartDelayRunsOnTheFirstPlayOnlyAndAgainAfterReEnabling) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->startDelay = 0.5f;
    m->_playMode = AnimationPlayMode::PlayOnEnable;
    o->SetActive(true);
    Wait(0.4f);
    EXPECT_NEAR(Y(o), 0, 1e-4f);
    Wait(0.6f);
    EXPECT_NEAR(Y(o), 1, 0.05f);
    // Re-enabling rewinds, rebuilds and waits the delay again.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_NEAR(Y(o), 0, 1e-4f);
    Wait(0.4f);
    EXPECT_NEAR(Y(o), 0, 1e-4f);
    Wait(1.2f);
    EXPECT_NEAR(Y(o), 2, 1e-4f);
    // A later play of the same tween skips the delay: it was played since the last reset.
    m->Restart();
    Wait(0.1f);
    EXPECT_GT(Y(o), 0.1f);
}

TEST_F(DAnimationTest, APlayOnAnInactiveTargetDoesNothingAndTheNextPlayIsStillAFirstPlay) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->_playMode = AnimationPlayMode::PlayByScript;
    m->startDelay = 0.5f;
    Engine::SceneObject* target = Make("Target");
    target->SetActive(false);
    m->SetTarget(&target->GetTransform());
    o->SetActive(true);
    m->Play();
    Wait(2);
    EXPECT_EQ(m->Plays(), 0);
    EXPECT_FALSE(m->CurrentTween());
    target->SetActive(true);
    m->Play();
    Wait(0.4f);
    EXPECT_NEAR(Y(target), 0, 1e-4f);  // the start delay of a first play
    Wait(1.2f);
    EXPECT_NEAR(Y(target), 2, 1e-4f);
    EXPECT_NEAR(Y(o), 0, 1e-4f);
}

TEST_F(DAnimationTest, ARelativeMoveBuildsAFreshTweenOnEveryPlay) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->_isRelative = true;
    m->_playMode = AnimationPlayMode::PlayByScript;
    o->SetActive(true);
    m->Play();
    Wait(1.1f);
    EXPECT_NEAR(Y(o), 2, 1e-4f);
    m->Play();
    Wait(1.1f);
    EXPECT_NEAR(Y(o), 4, 1e-4f);
}

TEST_F(DAnimationTest, TwoPlaysWithCallbacksCallBothWhenTheSecondCompletes) {
    Engine::SceneObject* o;
    auto* m = Add<MovementAnimation>(o);
    m->_playMode = AnimationPlayMode::PlayByScript;
    o->SetActive(true);
    int first = 0, second = 0;
    m->Play({1, 0, 0}, [&] { ++first; });
    Wait(1.1f);
    m->Play({0, 3, 0}, [&] { ++second; });
    Wait(1.1f);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(Pos(o).y, 3, 1e-4f);
}

TEST_F(DAnimationTest, TickIsRaisedOnEveryFrameOfTheTween) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    int ticks = 0, lateTicks = 0;
    m->Tick.Subscribe([&] { ++ticks; });
    Engine::SceneObject* p;
    auto* late = MoveUp(p);
    o->SetActive(true);
    p->SetActive(true);
    Wait(0.5f);
    late->Tick += [&] { ++lateTicks; };  // a listener that comes when the tween already runs
    Wait(1.5f);
    EXPECT_GE(ticks, 49);
    EXPECT_LE(ticks, 51);
    EXPECT_GE(lateTicks, 24);
    EXPECT_LE(lateTicks, 26);
}

TEST_F(DAnimationTest, DrawnValuesAreCachedUntilTheNextReset) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->isRandomnessSupported = true;
    m->_duration = {0.2f, 5};
    m->_to = {1, 100};
    m->_playMode = AnimationPlayMode::PlayByScript;
    o->SetActive(true);
    m->Play();
    const float d = m->CalculatedDuration();
    EXPECT_GE(d, 0.2f);
    EXPECT_LE(d, 5);
    EXPECT_NEAR(m->CurrentTween().Duration(), d, 1e-6f);
    m->Restart();
    m->Restart();
    EXPECT_EQ(m->CalculatedDuration(), d);
    // A custom duration survives a rebuild.
    m->SetDuration(0.3f);
    m->ReInit(true);
    EXPECT_EQ(m->CalculatedDuration(), 0.3f);
    // A negative draw means "none yet" and is drawn again at every read.
    auto* n = MoveUp(o);
    n->duration = -1;
    EXPECT_EQ(n->CalculatedDuration(), -1);
    n->duration = 0.25f;
    EXPECT_EQ(n->CalculatedDuration(), 0.25f);
}

TEST_F(DAnimationTest, MisuseFailsWithItsMessage) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    m->_playMode = AnimationPlayMode::PlayByScript;
    o->SetActive(true);
    try {
        m->SetUpdateType(Engine::UpdateTiming::Late);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cant set update type for tween if CurrentTween = null");
    }
    // A missing duration asset ends the play routine with the error; nothing is built.
    std::string reported;
    Engine::SetUnobservedErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            reported = x.what();
        }
    });
    m->isDurationDataMode = true;
    m->Play();
    EXPECT_EQ(reported, "No duration data provided!");
    EXPECT_FALSE(m->CurrentTween());
    // With an asset the range is shared.
    auto data = std::make_unique<Animations::DurationData>();
    data->value = {0.75f, 0.75f};
    m->_durationData = data.get();
    m->Play();
    EXPECT_EQ(m->CalculatedDuration(), 0.75f);
}

TEST_F(DAnimationTest, KillTo0PutsTheTargetBackAndTheNextPlayBuildsAgain) {
    Engine::SceneObject* o;
    auto* m = MoveUp(o);
    o->SetActive(true);
    Wait(0.5f);
    m->KillTo0();
    EXPECT_NEAR(Y(o), 0, 1e-5f);
    EXPECT_FALSE(m->CurrentTween());
    m->Play();
    Wait(1.1f);
    EXPECT_NEAR(Y(o), 2, 1e-4f);
}

TEST_F(DAnimationTest, PlayAllPlaysEveryAnimationAndRefusesAMissingOne) {
    Engine::SceneObject *a, *b;
    auto* ma = MoveUp(a);
    auto* mb = MoveUp(b, 4);
    ma->_playMode = mb->_playMode = AnimationPlayMode::PlayByScript;
    a->SetActive(true);
    b->SetActive(true);
    Utilities::GameplaySugar::PlayAll(std::vector<Animations::DAnimation*>{ma, mb});
    Wait(1.1f);
    EXPECT_NEAR(Y(a), 2, 1e-4f);
    EXPECT_NEAR(Y(b), 4, 1e-4f);
    EXPECT_THROW(Utilities::GameplaySugar::PlayAll(std::vector<Animations::DAnimation*>{ma, nullptr}),
                 std::invalid_argument);
}

TEST_F(DAnimationTest, PlayingAgainAllocatesNothingButItsRoutine) {
    Engine::SceneObject *o, *p;
    auto* once = MoveUp(o);
    auto* looped = MoveUp(p);
    looped->_loops = -1;
    once->_playMode = looped->_playMode = AnimationPlayMode::PlayByScript;
    o->SetActive(true);
    p->SetActive(true);
    // Warm: the routine runner's lists have grown to what this scene needs.
    for (int warm = 0; warm < 10; ++warm) {
        once->Restart();
        once->Play();
        looped->Restart();
        Wait(0.5f);
    }
    long restart = Engine::Testing::CountAllocations([&] { once->Restart(); });
    long play = Engine::Testing::CountAllocations([&] { once->Play(); });
    // A looped play starts its loop routine too.
    long loop = Engine::Testing::CountAllocations([&] { looped->Restart(); });
    long frames = Engine::Testing::CountAllocations([&] { Wait(2); });
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(play, 1);
    EXPECT_EQ(loop, 2);
    // Running them costs the frame nothing beyond what an empty scene's frame costs.
    NewScene("Empty");
    Wait(0.5f);
    EXPECT_EQ(frames, Engine::Testing::CountAllocations([&] { Wait(2); }));
}

}  // namespace
}  // namespace Zub::Testing
