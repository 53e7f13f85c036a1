/*
 * Counts a progress value up to 1 and calls start, progress and finish handlers along the way.
 * Either start loads the state and sets `running`, and Update advances it through RunTransition.
 * Handlers added by a start stay subscribed after the finish, until ResetTransition clears them.
 * Shutting down only sets a latch: the reset follows in the next RunTransition, and clearing the
 * latch before then lets the run go on.
 */
#include "src/level_scripting/TransitionFromToRuntime.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"
#include "src/utilities/AppOf.h"

void TransitionFromToRuntime::StartTransition(std::shared_ptr<Engine::EventList> editorEventStart,
                                              std::function<void(float)> updateVal,
                                              std::shared_ptr<Engine::EventList> editorEventFinish,
                                              float speed) {
    if (shutDown) return;
    transitionVal = 0;
    transitionSpeed = speed;
    editorEventAtStart = std::move(editorEventStart);
    editorEventAtFinish = std::move(editorEventFinish);
    // An empty std::function is not added, since invoking it would throw.
    if (updateVal) actionDuringUpdateValue += std::move(updateVal);
    // Set before the start events, so that a start listener calling ResetTransition leaves the
    // timer stopped.
    running = true;
    Scripting::Call(editorEventAtStart);
    actionOnStart.Invoke();
}

void TransitionFromToRuntime::StartTransition(std::function<void()> actionStart,
                                              std::function<void(float)> updateVal,
                                              std::function<void()> actionFinish, float delay) {
    if (shutDown) return;
    // This path also keeps the division below away from zero. It calls neither start nor progress
    // handlers and leaves `transitionVal` and `running` as they were.
    if (delay <= 0) {
        Scripting::Call(editorEventAtFinish);
        actionOnFinish.Invoke();
        // A delayed event asked for "now" still happens.
        if (actionFinish) actionFinish();
        return;
    }
    transitionVal = 0;
    // Progress always spans 0 to 1, so the speed is the inverse of the duration: a delay of 2
    // seconds gives 0.5 per second.
    transitionSpeed = 1.0f / delay;
    if (actionStart) actionOnStart += std::move(actionStart);
    if (actionFinish) actionOnFinish += std::move(actionFinish);
    if (updateVal) actionDuringUpdateValue += std::move(updateVal);
    running = true;
    Scripting::Call(editorEventAtStart);
    actionOnStart.Invoke();
}

void TransitionFromToRuntime::StartDelayedEvent(std::function<void()> actionFinish, float delay,
                                                std::function<void()> actionStart,
                                                std::function<void(float)> updateVal) {
    StartTransition(std::move(actionStart), std::move(updateVal), std::move(actionFinish), delay);
}

void TransitionFromToRuntime::RunTransition() {
    if (shutDown) {
        ResetTransition();
        return;
    }
    if (!running) return;
    const float dt = Zub::Utilities::AppOf(*this).DeltaTime();
    // The cap makes the last value exactly 1.0f, which the equality test below depends on. At
    // speed 0.5 and frames of 0.25 seconds each step adds 0.125, so the eighth one finishes.
    transitionVal = std::min(transitionVal + dt * transitionSpeed, 1.0f);
    actionDuringUpdateValue.Invoke(transitionVal);
    if (transitionVal == 1.0f) {
        // A progress handler may have set the latch during the call above; the finish events are
        // then skipped and the next frame resets the timer.
        if (!shutDown) {
            Scripting::Call(editorEventAtFinish);
            actionOnFinish.Invoke();
        }
        running = false;
    }
}

void TransitionFromToRuntime::ResetTransition() {
    running = false;
    transitionVal = 0;
    actionOnStart.Clear();
    actionOnFinish.Clear();
    actionDuringUpdateValue.Clear();
    editorEventAtStart.reset();
    editorEventAtFinish.reset();
}

ENGINE_REGISTER_COMPONENT(TransitionFromToRuntime, Engine::Behaviour)
    .Field("transitionVal", &TransitionFromToRuntime::transitionVal)
    .Field("transitionSpeed", &TransitionFromToRuntime::transitionSpeed)
    .Field("running", &TransitionFromToRuntime::running)
    .Field("shutDown", &TransitionFromToRuntime::shutDown)
    .ZUB_SHARED_EVENT_LIST(TransitionFromToRuntime, editorEventAtStart)
    .ZUB_SHARED_EVENT_LIST(TransitionFromToRuntime, editorEventAtFinish)
    .Operation("RunTransition", &TransitionFromToRuntime::RunTransition)
    .Operation("ShutDownTransition", &TransitionFromToRuntime::ShutDownTransition)
    .Operation("ShutDownResume", &TransitionFromToRuntime::ShutDownResume)
    .Operation("ResetTransition", &TransitionFromToRuntime::ResetTransition);
