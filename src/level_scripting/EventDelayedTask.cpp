#include "src/level_scripting/EventDelayedTask.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/utilities/AppOf.h"

void EventDelayedTask::StartEvent() {
    delayTimer = 0;
    transitionValue = 0;
    running = true;
    // Held locally: a handler may shut the task down and drop the list while it runs.
    if (auto list = eventAtStart) list->Invoke();
    actionOnEventStart.Invoke();
    acionAtUpdateTransionVal.Invoke(transitionValue);
}

void EventDelayedTask::StartEventDelayed(float delay) {
    speed = 1.0f / delay;
    StartEvent();
}

void EventDelayedTask::ShutDownEvent() {
    running = false;
    delayTimer = 0;
    transitionValue = 0;
    eventAtStart.reset();
    eventAtFinish.reset();
    actionOnEventStart.Clear();
    actionOnEventFinish.Clear();
    acionAtUpdateTransionVal.Clear();
}

void EventDelayedTask::Update() {
    if (updateModeCurrent == UpdateMode::Update) Step(Zub::Utilities::AppOf(*this).DeltaTime());
}

void EventDelayedTask::FixedUpdate() {
    if (updateModeCurrent == UpdateMode::FixedUpdate) Step(Zub::Utilities::AppOf(*this).FixedDeltaTime());
}

void EventDelayedTask::Step(float delta) {
    if (!running) return;
    // A zero delay means an infinite speed, and a paused frame (delta 0) would then turn the timer
    // into NaN for good; a frame that lets no time pass simply adds nothing.
    if (delta > 0) delayTimer += delta * speed;
    if (delayTimer >= timerTarget) {
        running = false;
        delayTimer = timerTarget;
        if (auto list = eventAtFinish) list->Invoke();
        actionOnEventFinish.Invoke();
    }
    // Read after the finish handlers, which may have restarted or shut down the task. A target of
    // 0 is an instant timing: finished means 1, not 0 / 0.
    transitionValue = timerTarget > 0 ? delayTimer / timerTarget : (running ? 0.0f : 1.0f);
    acionAtUpdateTransionVal.Invoke(transitionValue);
}

ENGINE_REGISTER_ENUM(EventDelayedTask::UpdateMode, {"Update", EventDelayedTask::UpdateMode::Update},
                     {"FixedUpdate", EventDelayedTask::UpdateMode::FixedUpdate});

namespace {
// Authored lists are copied into a list of the task's own; a missing one reads as empty.
std::function<void(EventDelayedTask&, const Engine::EventList&)> SetList(
    std::shared_ptr<Engine::EventList> EventDelayedTask::*slot) {
    return [slot](EventDelayedTask& t, const Engine::EventList& l) {
        t.*slot = std::make_shared<Engine::EventList>(l);
    };
}
std::function<Engine::EventList(const EventDelayedTask&)> GetList(
    std::shared_ptr<Engine::EventList> EventDelayedTask::*slot) {
    return [slot](const EventDelayedTask& t) { return t.*slot ? *(t.*slot) : Engine::EventList{}; };
}
}  // namespace

ENGINE_REGISTER_COMPONENT(EventDelayedTask, Engine::Behaviour)
    .Field("delayTimer", &EventDelayedTask::delayTimer)
    .Field("transitionValue", &EventDelayedTask::transitionValue)
    .Field("timerTarget", &EventDelayedTask::timerTarget)
    .Field("speed", &EventDelayedTask::speed)
    .Property<Engine::EventList>("eventAtStart", SetList(&EventDelayedTask::eventAtStart),
                                 GetList(&EventDelayedTask::eventAtStart))
    .Property<Engine::EventList>("eventAtFinish", SetList(&EventDelayedTask::eventAtFinish),
                                 GetList(&EventDelayedTask::eventAtFinish))
    .Field("running", &EventDelayedTask::running)
    .Field("updateModeCurrent", &EventDelayedTask::updateModeCurrent)
    .Operation("StartEvent", &EventDelayedTask::StartEvent)
    .Operation("StartEventDelayed", &EventDelayedTask::StartEventDelayed)
    .Operation("ShutDownEvent", &EventDelayedTask::ShutDownEvent);
