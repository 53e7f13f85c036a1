/*
 * Runs tweens of a single float through frames of known length and checks what the handle reports
 * and what the setter wrote after each control call. FloatTo makes a linear tween of the fixture's
 * `value`, so an expected value is the start plus the distance times the elapsed fraction, and
 * Step supplies the time, 0.1 s a frame unless told otherwise. Tests that replay or inspect a
 * finished tween switch auto-kill off first, since completion otherwise kills the tween and leaves
 * its handle inert. The table-driven tests reset `value` for each case and end with that case's
 * tween dead, so it cannot write into the next one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "tests/engine/tween/TweenFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(TweenTest, FloatTweenReachesItsEndAfterItsDurationAndIsKilled) {
    TweenHandle t = FloatTo(10, 1);
    EXPECT_TRUE(t.IsPlaying());
    Step(5);
    EXPECT_NEAR(value, 5, 1e-4);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-5);
    Step(5);
    // Compared exactly: the last write has to be the end value itself, not a sum of ten steps with
    // rounding left in it.
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, FiftyFixedSizedFramesOfTwoHundredthsCompleteOneSecond) {
    // 50 × 0.02f sums to just under 1 in floating point; the tween must not need a 51st frame.
    TweenHandle t = FloatTo(1, 1);
    Step(50, 0.02f);
    // An inactive handle is the sign of completion here, because auto-kill ends the tween in the
    // very frame that completes it.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(value, 1);
}

// The types differ from the fourth frame on, when the first loop ends. Restart jumps back and
// shows 0 there instead of 10, Yoyo shows 10 and then runs down, and Incremental shows 10 and
// carries on from it towards 20.
struct LoopCase {
    LoopType type;
    std::vector<float> values;  // after each frame of 0.25 s; 0 -> 10 over 1 s, two loops
};

TEST_F(TweenTest, LoopsOfEachTypeWithTheirCompletionCallbacks) {
    const std::vector<LoopCase> cases = {
        {LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
        {LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        value = 0;
        int steps = 0, completes = 0, completedAtFrame = -1;
        // The callbacks hold references to locals of this pass. Auto-kill ends the tween in the
        // eighth frame, before those locals go out of scope.
        TweenHandle t = FloatTo(10, 1).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
            completedAtFrame = app->FrameCount();
        });
        // The number of the first frame about to run. Eight frames of 0.25 s make up the two
        // loops, so completion must be seen in frame first + 7.
        const int first = app->FrameCount() + 1;
        for (float expected : c.values) {
            Step(1, 0.25f);
            EXPECT_NEAR(value, expected, 1e-4) << "frame " << app->FrameCount() - first + 1;
        }
        // The last loop counts as a step too: two loops give two step callbacks, and the second
        // comes in the same frame as the completion.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(completedAtFrame, first + 7);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilToldThenStopAtTheEndOfTheCurrentLoop) {
    int completes = 0;
    TweenHandle t =
        FloatTo(10, 1).SetLoops(-1, LoopType::Yoyo).SetAutoKill(false).OnComplete([&] { ++completes; });
    // Duration covers all loops by default, so an endless tween has no finite one.
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    Step(25);  // halfway through the third loop, a forward one
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 2);
    EXPECT_NEAR(value, 5, 1e-3);
    // Now at 3.5 s: three loops are done and the fourth runs from 10 back to 0.
    Step(10);
    EXPECT_EQ(t.CompletedLoops(), 3);  // a backward loop now
    // With no last loop to jump to, Complete goes to the end of the loop in progress and fires the
    // completion callback once.
    t.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, 0);  // the end of a backward loop is the start value
    EXPECT_TRUE(t.IsComplete());
}

// Auto-kill is off so that one handle can run three times. Each run must fire OnStart and
// OnComplete again, whether or not it waits first.
TEST_F(TweenTest, RestartWithAndWithoutItsDelayCompletesAgainEachTime) {
    int completes = 0, starts = 0;
    TweenHandle t =
        FloatTo(10, 1).SetDelay(0.5f).SetAutoKill(false).OnStart([&] { ++starts; }).OnComplete([&] {
            ++completes;
        });
    // 0.4 s is still inside the 0.5 s delay, and OnStart waits for the delay to pass.
    Step(4);
    EXPECT_EQ(value, 0);  // still waiting
    EXPECT_EQ(starts, 0);
    // 15 frames in all: 0.5 s of delay and the full second of movement.
    Step(11);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsActive());

    t.Restart(true);
    EXPECT_EQ(value, 0);  // back to the start at once
    // These five frames use up the repeated delay, so the three after them move the value by 0.3
    // of the way.
    Step(5);
    EXPECT_NEAR(value, 0, 1e-4);  // the delay runs again
    Step(3);
    EXPECT_NEAR(value, 3, 1e-4);
    Step(7);
    EXPECT_EQ(completes, 2);

    t.Restart(false);
    Step(3);
    EXPECT_NEAR(value, 3, 1e-4);  // no delay this time
    Step(7);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(starts, 3);
}

TEST_F(TweenTest, BackwardsPlayReturnsToTheStartWithoutCompletingAgain) {
    int completes = 0, rewinds = 0;
    TweenHandle t =
        FloatTo(10, 1).SetAutoKill(false).OnComplete([&] { ++completes; }).OnRewind([&] { ++rewinds; });
    Step(10);
    ASSERT_TRUE(t.IsComplete());
    // Turning round at the end takes the tween out of its completed state, so it can play again
    // without a Restart.
    t.PlayBackwards();
    EXPECT_FALSE(t.IsComplete());
    EXPECT_TRUE(t.IsBackwards());
    // The position runs back from 1.0 s to 0.6 s, which gives 6. Two frames forward then lead to
    // 0.8 s and 8, and eight frames back reach 0.
    Step(4);
    EXPECT_NEAR(value, 6, 1e-4);
    t.PlayForward();
    Step(2);
    EXPECT_NEAR(value, 8, 1e-4);
    t.PlayBackwards();
    Step(8);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(rewinds, 1);
    // Still the one from the first run: the short stretch forward turned round at 0.8 s, before
    // the end.
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsActive());  // reaching the start never kills
    t.Play();                   // keeps the backward direction: nowhere further to go
    Step();
    EXPECT_EQ(value, 0);
}

// A relative tween adds the given number to the start, and a from-tween swaps its ends. With start
// 5 and given 3, relative ends on 8, from runs 3 to 5, and both together run 8 to 5.
struct EndsCase {
    const char* name;
    bool relative, from;
    float start, given;
    float atOnce;  // value right after setup, before any frame
    float atEnd;
};

TEST_F(TweenTest, RelativeAndFromTweens) {
    const std::vector<EndsCase> cases = {
        {"plain", false, false, 5, 3, 5, 3},
        {"relative", true, false, 5, 3, 5, 8},
        {"from", false, true, 5, 3, 3, 5},
        {"relative from", true, true, 5, 3, 8, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        value = c.start;
        TweenHandle t = FloatTo(c.given, 1).SetRelative(c.relative);
        // From comes last in the setup: it works out both ends and writes the new start at once, 5
        // + 3 = 8 in the relative case, before any frame has run.
        if (c.from) t.From();
        EXPECT_EQ(value, c.atOnce);
        if (c.from) value = 100;  // a from-tween's ends are fixed when From() is called
        Step(5);
        // Halfway through a linear tween lies the mean of its ends, such as (8 + 5) / 2 = 6.5. Had
        // the 100 been read as an end, this would be far off.
        EXPECT_NEAR(value, (c.atOnce + c.atEnd) / 2, 1e-4);
        Step(5);
        EXPECT_EQ(value, c.atEnd);
    }
}

TEST_F(TweenTest, WithoutAutoKillATweenCanBeReplayedAndSentToAnyTime) {
    TweenHandle t = FloatTo(10, 2).SetAutoKill(false).SetLoops(2, LoopType::Yoyo);
    // 40 frames are 4 s, both loops of 2 s. The second Yoyo loop runs back, so the completed tween
    // rests on 0.
    Step(40);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(value, 0);

    t.Goto(3);  // a second into the backward loop
    EXPECT_NEAR(value, 5, 1e-4);
    EXPECT_FALSE(t.IsPlaying());
    Step(3);
    EXPECT_NEAR(value, 5, 1e-4);  // Goto pauses

    // With true it plays on from there: 0.5 s plus five frames is 1 s, half of the first loop.
    t.Goto(0.5f, true);
    Step(5);
    EXPECT_NEAR(value, 5, 1e-4);
    EXPECT_TRUE(t.IsPlaying());

    t.Rewind();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    Step(40);
    EXPECT_TRUE(t.IsComplete());
    // Elapsed counts across loops, to match the 4 s of Duration(). Passing false to Duration gives
    // the length of one loop.
    EXPECT_NEAR(t.Elapsed(), 4, 1e-5);
    EXPECT_EQ(t.Duration(), 4);
    EXPECT_EQ(t.Duration(false), 2);
}

struct KillCase {
    bool complete;
    float value;
    int completes;
};

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    // Four frames bring the value to 4. A plain kill leaves it there with no completion, while
    // Kill(true) writes the end value and fires OnComplete before the tween dies.
    for (const KillCase c : {KillCase{false, 4, 0}, KillCase{true, 10, 1}}) {
        SCOPED_TRACE(c.complete);
        value = 0;
        int completes = 0, kills = 0;
        TweenHandle t = FloatTo(10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Step(4);
        t.Kill(c.complete);
        EXPECT_NEAR(value, c.value, 1e-4);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        // A dead handle is inert.
        t.Restart().Complete().Goto(0.5f);
        t.Kill(true);
        Step(5);
        EXPECT_NEAR(value, c.value, 1e-4);
        EXPECT_EQ(kills, 1);
        // A dead handle reports zero, not the time its tween had reached.
        EXPECT_EQ(t.Elapsed(), 0);
    }
}

TEST_F(TweenTest, CallbacksRunInTheirPlacesAndMayKillTheirOwnTween) {
    int updates = 0;
    TweenHandle t = FloatTo(10, 1).SetDelay(0.2f);
    // The callbacks are attached to the named handle, not in one chain with FloatTo, because the
    // update callback needs `t` to refer to this tween when it kills it.
    t.OnPlay([&] { log.push_back("play"); })
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] {
            log.push_back("update");
            if (++updates == 3) t.Kill();
        })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Step(10);
    // The kill callback follows the third update directly. Nothing is logged for completion, and
    // the frames left in Step(10) add no further updates.
    EXPECT_EQ(log, (std::vector<std::string>{"play", "start", "update", "update", "update", "kill"}));
    EXPECT_NEAR(value, 2, 1e-4);  // updated 0, 0.1 and 0.2 s after the delay
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ASetterMayKillItsOwnTweenFromAnyCall) {
    // Each call ends in the setter, which kills the tween it belongs to.
    const std::vector<std::function<void(TweenHandle)>> calls = {
        [](TweenHandle t) { t.Complete(); },
        [](TweenHandle t) { t.Goto(0.5f); },
        [](TweenHandle t) { t.Restart(); },
        [](TweenHandle t) { t.Rewind(); },
        [](TweenHandle) { Tweens::ManualUpdate(0.1f, 0.1f); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        TweenHandle t;
        // Keeps the setter from killing the tween during the Goto that prepares it, which writes a
        // value as well.
        bool armed = false;
        auto writes = std::make_shared<int>(0);
        // The shared count makes the setter a heap object: freeing it too early is caught by the
        // address checker in the sanitised build.
        t = Tweens::To([] { return 0.0f; },
                       [&t, &armed, writes](float) {
                           // The tween dies while its own setter is running. The library has to
                           // keep that closure alive until it returns, since the next line still
                           // uses the captured pointer.
                           if (armed) t.Kill();
                           ++*writes;
                       },
                       1, 1)
                .SetUpdate(UpdateTiming::Manual);
        t.Goto(0.2f, true);  // started and playing, so every call below writes a value
        armed = true;
        *writes = 0;
        ASSERT_TRUE(t.IsActive());
        // The call works on a copy of the handle while the setter kills through `t`; both name the
        // same tween.
        calls[i](t);
        EXPECT_FALSE(t.IsActive());
        // One write per call: after the kill, the call in progress must not go on to write another
        // value.
        EXPECT_EQ(*writes, 1);
    }
}

TEST_F(TweenTest, OwnersRemoveTheirOwnCallbacks) {
    int mine = 0, theirs = 0;
    int me = 0;
    // The second argument marks a callback with its owner. Only the address of `me` matters, its
    // value is not read. Adding a second OnUpdate keeps the first one.
    TweenHandle t = FloatTo(10, 1).OnUpdate([&] { ++mine; }, &me).OnUpdate([&] { ++theirs; });
    Step(2);
    t.RemoveCallbacks(&me);
    Step(2);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(theirs, 4);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    int plays = 0;
    TweenHandle t = FloatTo(10, 1).OnPlay([&] { ++plays; });
    Step(3);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(5);
    EXPECT_NEAR(value, 3, 1e-4);
    t.Play();
    Step(2);
    EXPECT_NEAR(value, 5, 1e-4);
    // OnPlay fires for the automatic start and again when Play ends the pause.
    EXPECT_EQ(plays, 2);
}

TEST_F(TweenTest, ADesignersCurveShapesTheTween) {
    // The curve is 1 at half time and 0.25 at the end. Scaled by the distance of 8, that gives 8
    // and then 2.
    AnimationCurve curve{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.25f, 0, 0}};
    FloatTo(8, 1).SetEase(curve);
    Step(5);
    EXPECT_NEAR(value, 8, 1e-4);
    Step(5);
    EXPECT_NEAR(value, 2, 1e-4);  // a curve need not end on 1
}

TEST_F(TweenTest, ATweenStartsFromTheValueAtItsFirstUpdateAfterTheDelay) {
    FloatTo(10, 1).SetDelay(0.3f);
    Step(2);
    value = 4;  // set while the tween waits
    Step(6);
    // At 0.8 s the tween has moved for 0.5 s. It covers half of the way from 4, not from the 0
    // that stood there when it was made.
    EXPECT_NEAR(value, 4 + 6 * 0.5f, 1e-4);
}

TEST_F(TweenTest, TheDefaultsApplyToNewTweens) {
    // These settings are shared by the whole library, so they have to be in place before the tween
    // is made.
    Tweens::Defaults().ease = Ease::Linear;
    Tweens::Defaults().autoPlay = false;
    Tweens::Defaults().autoKill = false;
    // Made without FloatTo, which sets its own ease and would hide the default under test.
    TweenHandle t = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 10, 1);
    Step(3);
    EXPECT_EQ(value, 0);
    t.Play();
    Step(5);
    EXPECT_NEAR(value, 5, 1e-4);
    Step(5);
    EXPECT_TRUE(t.IsActive());
    Restart();  // a new application starts from the built-in defaults
    EXPECT_EQ(Tweens::Defaults().ease, Ease::OutQuad);
    EXPECT_TRUE(Tweens::Defaults().autoPlay);
}

TEST_F(TweenTest, HandlesOfAnEndedApplicationAreInert) {
    TweenHandle old = FloatTo(10, 1);
    Restart();
    NewScene();
    value = 0;
    // This tween could be given the place the old one had. The calls through `old` must not reach
    // it, or its value would jump to 10.
    TweenHandle fresh = FloatTo(10, 1);
    EXPECT_FALSE(old.IsActive());
    old.Complete();
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace Engine::Testing
