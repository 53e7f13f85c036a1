/*
 * Pins down when routines, which are C++ coroutines, start, resume, stop and release their frames.
 * StartRoutine runs a body up to its first wait, and a waiting routine then gets one pass per
 * application frame, between Update and LateUpdate. The tests move time on with Step and compare
 * frame numbers, tick counts and the number of coroutine frames freed. The counters live in the
 * test and reach the coroutines as pointers. Restart gives a new application, which ends the old
 * one's routines and counts frames from zero.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/routine/Routine.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

// Counts its destruction, so a test can tell when a routine's frame is freed.
struct FrameGuard {
    int* freed;
    ~FrameGuard() { ++*freed; }
};

// Adds one tick when started and one more in each frame that resumes it, so two steps after the
// start leave three. The loop has no end of its own: the guard is destroyed only when the
// coroutine frame is, which makes freed a sign that the routine was really torn down.
Routine Ticker(int* ticks, int* freed) {
    FrameGuard guard{freed};
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }
    // At the default 0.1 seconds a frame, a wait of one second of unscaled time ends in frame 10.
    void Step(int frames = 1, float dt = 0.1f) { Frames(frames, dt); }
    std::vector<std::string> log;
};

struct WaitCase {
    const char* name;
    bool realTime;
    float timeScale;
    int resumesAtFrame;  // -1: not within 40 frames
};

// One second needs 10 frames of 0.1 seconds. At half speed game time gains 0.05 a frame and needs
// 20, and at a scale of 0 it does not move at all. The real-time cases stay at 10 whatever the
// scale.
TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    const std::vector<WaitCase> cases = {
        {"game time", false, 1, 10},
        {"game time at half speed", false, 0.5f, 20},
        {"game time while paused", false, 0, -1},
        {"real time at half speed", true, 0.5f, 10},
        {"real time while paused", true, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application for each case makes the frame count start at 0 again, so the expected
        // numbers can be compared directly.
        Restart();
        NewScene();
        app->SetTimeScale(c.timeScale);
        int resumedAt = -1;
        // The lambda captures nothing and takes its state as parameters. Parameters are copied
        // into the coroutine frame, whereas captures would stay in the closure, a temporary that
        // is gone by the time the routine resumes.
        StartRoutine([](bool real, int* at) -> Routine {
            if (real) {
                co_await RealSeconds(1);
            } else {
                co_await Seconds(1);
            }
            *at = Application::Current().FrameCount();
        }(c.realTime, &resumedAt));
        Step(40);
        EXPECT_EQ(resumedAt, c.resumesAtFrame);
    }
}

TEST_F(RoutineTest, ARoutineRunsAtOnceToItsFirstWaitThenOncePerFrame) {
    std::vector<int> frames;
    StartRoutine([](std::vector<int>* out) -> Routine {
        for (int i = 0; i < 3; ++i) {
            out->push_back(Application::Current().FrameCount());
            co_await NextFrame();
        }
        out->push_back(-1);
    }(&frames));
    // The 0 is there before any step, because the body runs inside StartRoutine up to its first
    // wait. The -1 comes in frame 3, when the third wait ends.
    EXPECT_EQ(frames, (std::vector<int>{0}));
    Step(5);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, -1}));
}

TEST_F(RoutineTest, WaitsNeverSpinWithinOnePass) {
    int zeroWaits = 0;
    StartRoutine([](int* n) -> Routine {
        for (;;) {
            // A wait of no length still gives up the rest of the pass. If it were passed over at
            // once, this loop would never hand control back.
            co_await Seconds(0);
            ++*n;
        }
    }(&zeroWaits));
    Step(5);
    EXPECT_EQ(zeroWaits, 5);
}

TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
    struct Recorder : Behaviour {
        std::vector<std::string>* log = nullptr;
        bool started = false;
        void Update() override {
            log->push_back("update");
            if (started) return;
            started = true;
            // Started during Update: the next frame is the first resume, not this frame's pass.
            StartRoutine(*this, [](std::vector<std::string>* l) -> Routine {
                for (;;) {
                    co_await NextFrame();
                    l->push_back("routine");
                }
            }(log));
        }
        void LateUpdate() override { log->push_back("late"); }
    };
    // The pointer is set before the first step, which is the first time Update or LateUpdate needs
    // it.
    Make("Recorder")->AddComponent<Recorder>()->log = &log;
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update", "routine", "late"}));
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesInThePassWhereItEnds) {
    // Both starting orders are tried, because a waiter that comes before its worker could
    // otherwise be passed over and resume one frame late.
    for (bool waiterFirst : {true, false}) {
        SCOPED_TRACE(waiterFirst);
        Restart();
        NewScene();
        int resumedAt = -1;
        RoutineHandle worker;
        auto work = []() -> Routine { co_await Seconds(0.5f); };
        // Takes a pointer to the handle, since in one of the two orders the worker has not been
        // started when this routine is, and a copied handle would stay empty.
        auto wait = [](RoutineHandle* target, int* at) -> Routine {
            co_await NextFrame();  // the worker exists from here on
            co_await *target;
            *at = Application::Current().FrameCount();
        };
        if (waiterFirst) {
            StartRoutine(wait(&worker, &resumedAt));
            worker = StartRoutine(work());
        } else {
            worker = StartRoutine(work());
            StartRoutine(wait(&worker, &resumedAt));
        }
        Step(4);
        // Four frames make 0.4 seconds, short of the worker's 0.5. The fifth frame ends the worker
        // and must also resume the waiter.
        EXPECT_EQ(resumedAt, -1);
        Step(1);
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_EQ(resumedAt, 5);
    }
    // A finished routine is no wait at all.
    RoutineHandle done = StartRoutine([]() -> Routine { co_return; }());
    bool passed = false;
    StartRoutine([](RoutineHandle h, bool* p) -> Routine {
        co_await h;
        *p = true;
    }(done, &passed));
    // No step has run since the routine started, so the wait on a finished handle was passed
    // during StartRoutine itself.
    EXPECT_TRUE(passed);
}

// Fails only after a wait, so the error arises while a frame is being stepped and has to travel
// through the awaiting routine. The guard shows that the failed child's frame is released.
Routine Failing(int* freed) {
    FrameGuard guard{freed};
    co_await NextFrame();
    throw std::runtime_error("child failed");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndPassesItsErrorUp) {
    int freed = 0;
    std::vector<std::string> steps;
    RoutineHandle h = StartRoutine([](int* f, std::vector<std::string>* s) -> Routine {
        s->push_back("before");
        try {
            // Awaiting the Routine itself, not a handle, makes it a part of this one, so its
            // exception can be caught here. It throws in the first step, and the wait after the
            // catch ends in the second.
            co_await Failing(f);
        } catch (const std::runtime_error& e) {
            s->push_back(e.what());
        }
        co_await NextFrame();
        s->push_back("after");
    }(&freed, &steps));
    Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "child failed"}));
    EXPECT_EQ(freed, 1);
    Step();
    EXPECT_EQ(steps.back(), "after");
    EXPECT_FALSE(h.IsRunning());
}

enum class Action {
    None,
    DeactivateObject,
    DeactivateParent,
    DisableBehaviour,
    DestroyComponent,
    DestroyObject
};

// The stop setting says which events should end the routine, the action is what the test does to
// its owner, and stops is the outcome expected of the pair.
struct BoundCase {
    RoutineStop stop;
    Action action;
    bool stops;
};

TEST_F(RoutineTest, BoundRoutinesStopWithTheirComponent) {
    struct Owner : Behaviour {};
    const std::vector<BoundCase> cases = {
        {RoutineStop::OnDisable, Action::None, false},
        {RoutineStop::OnDisable, Action::DeactivateObject, true},
        {RoutineStop::OnDisable, Action::DeactivateParent, true},
        {RoutineStop::OnDisable, Action::DisableBehaviour, true},
        {RoutineStop::OnDisable, Action::DestroyComponent, true},
        {RoutineStop::OnDisable, Action::DestroyObject, true},
        {RoutineStop::OnDestroy, Action::DeactivateObject, false},
        {RoutineStop::OnDestroy, Action::DisableBehaviour, false},
        {RoutineStop::OnDestroy, Action::DestroyComponent, true},
        {RoutineStop::OnDestroy, Action::DestroyObject, true},
        {RoutineStop::Never, Action::DeactivateParent, false},
        {RoutineStop::Never, Action::DestroyObject, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << int(c.stop) << ", action " << int(c.action));
        SceneObject* parent = Make("Parent");
        SceneObject* object = Make("Object", parent);
        Owner* owner = object->AddComponent<Owner>();
        int ticks = 0, freed = 0;
        RoutineHandle h = StartRoutine(*owner, Ticker(&ticks, &freed), c.stop);
        Step(2);
        // One tick at the start and one in each of two frames, which shows the routine was running
        // before the action.
        ASSERT_EQ(ticks, 3);
        switch (c.action) {
            case Action::None:
                break;
            case Action::DeactivateObject:
                object->SetActive(false);
                break;
            case Action::DeactivateParent:
                parent->SetActive(false);
                break;
            case Action::DisableBehaviour:
                owner->SetEnabled(false);
                break;
            case Action::DestroyComponent:
                scene().Destroy(owner);
                break;
            case Action::DestroyObject:
                scene().DestroyImmediate(object);
                break;
        }
        // The baseline is taken two frames after the action, so a stop need not take effect within
        // the first of them. The three frames that follow must then add three ticks or none.
        Step(2);
        const int later = ticks;
        Step(3);
        if (c.stops) {
            EXPECT_EQ(ticks, later);
            EXPECT_EQ(freed, 1);
            EXPECT_FALSE(h.IsRunning());
        } else {
            EXPECT_EQ(ticks, later + 3);
            EXPECT_EQ(freed, 0);
            EXPECT_TRUE(h.IsRunning());
        }
        // Ends the routines that outlived the action before their counters go out of scope. For
        // one that has already stopped it must change nothing, so freed is 1 either way.
        h.Stop();
        EXPECT_EQ(freed, 1);
        if (parent->IsAlive()) scene().DestroyImmediate(parent);
    }
}

TEST_F(RoutineTest, AStoppedRoutineStaysStoppedWhenItsObjectComesBack) {
    struct Owner : Behaviour {};
    SceneObject* o = Make();
    int ticks = 0, freed = 0;
    StartRoutine(*o->AddComponent<Owner>(), Ticker(&ticks, &freed));
    o->SetActive(false);
    Step();
    o->SetActive(true);
    Step(3);
    // The single tick comes from the start. Deactivating ended the routine for good, so the three
    // frames after reactivation add nothing.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(freed, 1);
}

TEST_F(RoutineTest, ARoutineForAnInactiveOwnerDoesNotStart) {
    struct Owner : Behaviour {};
    SceneObject* o = Make();
    Owner* owner = o->AddComponent<Owner>();
    o->SetActive(false);
    int ticks = 0, freed = 0;
    RoutineHandle h = StartRoutine(*owner, Ticker(&ticks, &freed));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(freed, 0);  // the body never began, so nothing of it was built
    // With OnDestroy an inactive owner is no obstacle, so the same call that was refused above now
    // starts the routine.
    RoutineHandle kept = StartRoutine(*owner, Ticker(&ticks, &freed), RoutineStop::OnDestroy);
    EXPECT_TRUE(kept.IsRunning());
}

TEST_F(RoutineTest, StoppingFreesTheFrameAndARoutineStoppingItselfEndsAtItsNextWait) {
    int ticks = 0, freed = 0;
    RoutineHandle h = StartRoutine(Ticker(&ticks, &freed));
    Step(2);
    h.Stop();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(h.IsRunning());
    Step(2);
    EXPECT_EQ(ticks, 3);

    bool pastTheWait = false;
    RoutineHandle self;
    // The routine gets a pointer to its own handle, which is assigned only once StartRoutine
    // returns. The first wait makes sure that has happened before Stop is called through it.
    self = StartRoutine([](RoutineHandle* me, bool* past, int* f) -> Routine {
        FrameGuard guard{f};
        co_await NextFrame();
        me->Stop();
        co_await NextFrame();
        *past = true;
    }(&self, &pastTheWait, &freed));
    Step(3);
    EXPECT_FALSE(pastTheWait);
    // One for the ticker stopped above and one for this routine. Its frame cannot be freed while
    // its body is still executing, so the stop takes effect at the wait that follows.
    EXPECT_EQ(freed, 2);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, WaitUntilIsCheckedOncePerPass) {
    int checks = 0;
    bool open = false, through = false;
    StartRoutine([](int* n, bool* o, bool* t) -> Routine {
        // The condition copies the two pointers, so it reads the current value of open each time
        // it is checked.
        co_await WaitUntil([n, o] {
            ++*n;
            return *o;
        });
        *t = true;
    }(&checks, &open, &through));
    Step(3);
    EXPECT_EQ(checks, 4);  // once at the wait, then once per frame
    open = true;
    Step();
    EXPECT_TRUE(through);
}

TEST_F(RoutineTest, ErrorsGoToTheUnobservedErrorHandlerAndOtherRoutinesGoOn) {
    std::vector<std::string> errors;
    SetUnobservedErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            errors.push_back(x.what());
        }
    });
    int ticks = 0, freed = 0;
    StartRoutine(Ticker(&ticks, &freed));
    StartRoutine([]() -> Routine {
        co_await Seconds(0.2f);
        throw std::runtime_error("late failure");
    }());
    // An error before the first wait reaches the handler too; the caller is not affected.
    EXPECT_NO_THROW(StartRoutine([]() -> Routine {
        throw std::logic_error("early failure");
        // Never reached, but a co_return is what makes the lambda a coroutine. Without it the body
        // would be an ordinary function and throw straight at the caller, before StartRoutine was
        // entered.
        co_return;
    }()));
    EXPECT_EQ(errors, (std::vector<std::string>{"early failure"}));
    Step(4);
    EXPECT_EQ(errors, (std::vector<std::string>{"early failure", "late failure"}));
    // One tick at the start and four from the steps: the failure in frame 2 did not cost the other
    // routine a pass.
    EXPECT_EQ(ticks, 5);

    // Passing null brings back the default, which prints to the standard error stream. The list of
    // errors staying at two shows that the old handler is no longer called.
    SetUnobservedErrorHandler(nullptr);
    testing::internal::CaptureStderr();
    StartRoutine([]() -> Routine {
        throw std::runtime_error("printed by default");
        co_return;
    }());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("printed by default"), std::string::npos);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(RoutineTest, ANewApplicationStartsWithTheDefaultHandler) {
    int handled = 0;
    SetUnobservedErrorHandler([&](std::exception_ptr) { ++handled; });
    // The handler goes with the application it was set in, so the error below is printed and the
    // counter stays at 0.
    Restart();
    testing::internal::CaptureStderr();
    StartRoutine([]() -> Routine {
        throw std::runtime_error("boom");
        co_return;
    }());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("boom"), std::string::npos);
    EXPECT_EQ(handled, 0);
}

TEST_F(RoutineTest, RoutinesEndWithTheirApplication) {
    int ticks = 0, freed = 0, waits = 0;
    RoutineHandle h = StartRoutine(Ticker(&ticks, &freed));
    StartRoutine([](int* f, int* w) -> Routine {
        FrameGuard guard{f};
        co_await Seconds(100);
        ++*w;
    }(&freed, &waits));
    Step();
    Restart();
    // Both frames are destroyed where they were suspended: their guards run, but the code after
    // the long wait does not, so waits stays 0.
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(waits, 0);
    EXPECT_FALSE(h.IsRunning());
    h.Stop();  // harmless in the new application
    Step(3);
    EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace Engine::Testing
