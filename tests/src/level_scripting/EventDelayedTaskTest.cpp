/*
 * Steps EventDelayedTask through frames of fixed length and checks the progress it reports, the
 * order of its start and finish events and the state it is left in. The fixture keeps one task
 * plus two recordings, which Watch() fills from the task's events. Tests that loop over cases call
 * Start() and add a new task for each case, so nothing carries over except recordings they clear
 * themselves. The later tests cover handlers that restart or shut down the task while it finishes,
 * zero durations, and a task wired up from scene JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "src/level_scripting/EventDelayedTask.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Testing::EngineTest;

class DelayedTask : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        task = Make("Task")->AddComponent<EventDelayedTask>();
    }
    // Records every event of the task in the order it is raised.
    void Watch() {
        // The handlers go on whatever task points to now, so call this after the pointer is
        // replaced. They append to the shared recordings, which a looping test must empty first.
        task->actionOnEventStart += [this] { log.push_back("start"); };
        task->actionOnEventFinish += [this] { log.push_back("finish"); };
        task->acionAtUpdateTransionVal += [this](float v) { values.push_back(v); };
    }
    EventDelayedTask* task = nullptr;
    std::vector<std::string> log;
    std::vector<float> values;
};

struct TimingCase {
    const char* name;
    // A run lasts timerTarget / speed seconds, so a target of 2 at speed 1 takes two seconds.
    float timerTarget;
    float speed;
    float delayed;  // > 0: started with StartEventDelayed(delayed) instead of the speed
    float dt;
    std::vector<float> expected;  // progress reported at the start and after each frame
};

TEST_F(DelayedTask, ReportsLinearProgressAndFinishesExactlyOnTarget) {
    // Each frame adds speed * dt / timerTarget: 1 * 0.25 / 2 gives steps of 0.125. A delay of 2
    // with target 1 works as speed 0.5, which gives the same steps. In the last case 5 * 0.25 =
    // 1.25 passes the target, and the report is cut to 1.
    const std::vector<TimingCase> cases = {
        {"defaults last one second", 1, 1, 0, 0.25f, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"a delay of two seconds",
         1,
         1,
         2,
         0.25f,
         {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1}},
        {"a larger target at the same speed lasts longer",
         2,
         1,
         0,
         0.25f,
         {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1}},
        {"a step past the target reports exactly 1", 1, 5, 0, 0.25f, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        task = Make("Task")->AddComponent<EventDelayedTask>();
        log.clear();
        values.clear();
        Watch();
        task->timerTarget = c.timerTarget;
        task->speed = c.speed;
        if (c.delayed > 0)
            task->StartEventDelayed(c.delayed);
        else
            task->StartEvent();
        EXPECT_TRUE(task->running);
        // The first value is reported by the start itself, so one frame fewer than the expected
        // count would do. The three extra frames would expose a report or a second finish after
        // the end.
        Frames(static_cast<int>(c.expected.size()) + 2, c.dt);
        // Stops the test on a wrong count, so the loop below can't index past the shorter list.
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.expected[i]) << "report " << i;
        EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
        EXPECT_FALSE(task->running);
        // The timer rests on the target even when the last step went past it, and it isn't reset
        // by finishing.
        EXPECT_FLOAT_EQ(task->delayTimer, c.timerTarget);
        EXPECT_FLOAT_EQ(task->transitionValue, 1);
    }
}

TEST_F(DelayedTask, AdvancesOnlyInItsOwnUpdateMode) {
    // Frames of 0.01 s against physics steps of 0.02 s: a physics step every second frame.
    struct Case {
        EventDelayedTask::UpdateMode mode;
        float afterTenFrames;
    };
    for (const Case& c : {Case{EventDelayedTask::UpdateMode::Update, 0.1f},
                          Case{EventDelayedTask::UpdateMode::FixedUpdate, 0.1f}}) {
        Start();
        task = Make("Task")->AddComponent<EventDelayedTask>();
        task->updateModeCurrent = c.mode;
        std::vector<int> advancedOn;
        // Starting at 0 keeps the report made by StartEvent() out of the count, since only a rise
        // is recorded.
        float last = 0;
        task->acionAtUpdateTransionVal += [&](float v) {
            if (v > last) advancedOn.push_back(app->FrameCount());
            last = v;
        };
        task->StartEvent();
        Frames(10, 0.01f);
        // Ten frames of 0.01 s and five physics steps of 0.02 s both add up to 0.1, with a
        // tolerance for float rounding.
        EXPECT_NEAR(task->delayTimer, c.afterTenFrames, 1e-5f);
        if (c.mode == EventDelayedTask::UpdateMode::Update) {
            EXPECT_EQ(advancedOn.size(), 10u);
        } else {
            // These are absolute frame counts, so no frame may run between Start() and the ten
            // measured here.
            EXPECT_EQ(advancedOn, (std::vector<int>{2, 4, 6, 8, 10}));
        }
    }
}

TEST_F(DelayedTask, ShutDownDropsEverySubscriptionAndRaisesNoFinish) {
    Watch();
    int listCalls = 0;
    task->eventAtFinish->AddListener([&] { ++listCalls; });
    task->eventAtStart->AddListener([&] { ++listCalls; });
    task->StartEvent();
    // Half way through the one-second run, so the zeros checked after the shutdown are a real
    // reset.
    Frames(2, 0.25f);
    task->ShutDownEvent();
    EXPECT_FALSE(task->running);
    EXPECT_EQ(task->delayTimer, 0);
    EXPECT_EQ(task->transitionValue, 0);
    // Shutting down leaves both list pointers null, so code that adds listeners afterwards must
    // check them first.
    EXPECT_EQ(task->eventAtStart, nullptr);
    EXPECT_EQ(task->eventAtFinish, nullptr);
    // Two seconds, twice the full duration, so a run that was still alive would have finished by
    // now.
    Frames(8, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // The one call is the start list's; the finish list was never run.
    EXPECT_EQ(listCalls, 1);

    // Started again without new subscriptions, it times silently.
    values.clear();
    // This start and its finish both go through with the two lists null.
    task->StartEvent();
    Frames(5, 0.25f);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(task->running);
    EXPECT_FLOAT_EQ(task->transitionValue, 1);
}

TEST_F(DelayedTask, FinishHandlersSeeTheirChangesInTheLastReport) {
    struct Case {
        const char* name;
        bool restart;
        std::vector<float> expected;
        bool runningAfter;
    };
    // Speed 2 adds 0.5 a frame. The second frame reaches the target and raises the finish before
    // it reports: the restart reports 0, then the frame's own report reads the reset progress and
    // gives 0 again. So a looping task never reports 1. After a shutdown the subscription is gone
    // and that last report reaches nobody.
    for (const Case& c : {Case{"a restart loops and reports 0", true, {0, 0.5f, 0, 0, 0.5f, 0, 0}, true},
                          Case{"a shutdown reports nothing more", false, {0, 0.5f}, false}}) {
        SCOPED_TRACE(c.name);
        Start();
        task = Make("Task")->AddComponent<EventDelayedTask>();
        values.clear();
        int finishes = 0;
        task->acionAtUpdateTransionVal += [this](float v) { values.push_back(v); };
        task->actionOnEventFinish += [&, restart = c.restart] {
            ++finishes;
            if (restart)
                task->StartEvent();
            else
                task->ShutDownEvent();
        };
        task->speed = 2;
        task->StartEvent();
        Frames(c.restart ? 4 : 4, 0.25f);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.expected[i]) << "report " << i;
        EXPECT_EQ(finishes, c.restart ? 2 : 1);
        EXPECT_EQ(task->running, c.runningAfter);
    }
}

TEST_F(DelayedTask, ZeroDelayEndsOnTheNextStepThatLetsTimePass) {
    Watch();
    task->StartEventDelayed(0);
    // With time standing still the task must neither finish nor divide its way to a bad progress
    // value; it waits at 0 until a frame has a length.
    app->SetTimeScale(0);
    Frames(3);
    EXPECT_TRUE(task->running);
    EXPECT_EQ(task->delayTimer, 0);
    EXPECT_EQ(task->transitionValue, 0);
    app->SetTimeScale(1);
    Frame();
    EXPECT_FALSE(task->running);
    EXPECT_EQ(values.back(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(DelayedTask, ZeroTargetFinishesAtOnceWithFullProgress) {
    Watch();
    // Timer over target would be 0 / 0 here, so full progress has to come from a case of its own.
    task->timerTarget = 0;
    task->StartEvent();
    Frame();
    EXPECT_FALSE(task->running);
    EXPECT_EQ(values, (std::vector<float>{0, 1}));
}

TEST_F(DelayedTask, SceneAuthoredListsRunAtStartAndFinishBeforeTheCodeHandlers) {
    // The second finish call targets the timer itself, so the list restarts the task while its
    // finish is still being raised.
    auto objects = nlohmann::json::parse(R"([
        {"id": "lamp"},
        {"id": "door", "active": false},
        {"id": "timer", "components": [{"type": "EventDelayedTask", "speed": 4, "timerTarget": 1,
            "updateModeCurrent": "FixedUpdate",
            "eventAtStart": [{"target": {"ref": "lamp"}, "operation": "SetActive", "argument": false}],
            "eventAtFinish": [{"target": {"ref": "door"}, "operation": "SetActive", "argument": true},
                              {"target": {"ref": "timer", "component": "EventDelayedTask"}, "operation": "StartEventDelayed", "argument": 2}]}]}
    ])");
    NewScene();
    auto staged = Engine::BuildObjects(scene(), objects, "inline", app->Assets());
    // The built roots join the scene before the task is started, so that frames reach it.
    scene().Attach(staged.roots);
    auto* lamp = dynamic_cast<Engine::SceneObject*>(staged.ids.at("lamp"));
    auto* door = dynamic_cast<Engine::SceneObject*>(staged.ids.at("door"));
    task = dynamic_cast<Engine::SceneObject*>(staged.ids.at("timer"))->GetComponent<EventDelayedTask>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->updateModeCurrent, EventDelayedTask::UpdateMode::FixedUpdate);
    bool doorOpenWhenRaised = false;
    // Reads the door at the moment the code handler runs; it is active only if the authored list
    // ran earlier.
    task->actionOnEventFinish += [&] { doorOpenWhenRaised = door->ActiveSelf(); };

    task->StartEvent();
    EXPECT_FALSE(lamp->ActiveSelf());
    Frames(13, 0.02f);  // 0.25 s at speed 4 finishes on the thirteenth physics step
    EXPECT_TRUE(door->ActiveSelf());
    EXPECT_TRUE(doorOpenWhenRaised);
    // The finish list restarted it as a two-second timing.
    EXPECT_TRUE(task->running);
    // The delay replaced the authored speed of 4: target 1 over 2 seconds is 0.5.
    EXPECT_FLOAT_EQ(task->speed, 0.5f);
}

}  // namespace
