/*
 * Runs callbacks after a delay by handing them to TransitionFromToRuntime timers; nothing here
 * counts time itself. DelayedEventTolvar wraps one timer, while DelayedEventTolvarSpawner goes
 * straight to the timers of its listed entries and copies its template when none is idle.
 */
#include "src/level_scripting/DelayedEventTolvar.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"

void DelayedEventTolvar::Start() {
    if (!transitionFromToRuntime) transitionFromToRuntime = GetComponent<TransitionFromToRuntime>();
}

void DelayedEventTolvar::StartDelayedEvent(std::function<void()> actionFinish, float delay,
                                           std::function<void()> actionStart,
                                           std::function<void(float)> updateVal) {
    // The timer takes start, update, finish and then the delay, a different order from this
    // method's own parameters. Without a timer the callbacks are dropped.
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get())
        timer->StartTransition(std::move(actionStart), std::move(updateVal), std::move(actionFinish), delay);
}

void DelayedEventTolvar::ShutDownDelayedEvent() {
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get()) timer->ShutDownTransition();
}

void DelayedEventTolvarSpawner::DelayedEventInitiate(std::function<void()> eventToDelay, float delay) {
    for (auto& entry : delayedEventsList) {
        DelayedEventTolvar* e = entry.Get();
        TransitionFromToRuntime* timer = e ? e->transitionFromToRuntime.Get() : nullptr;
        // The first idle timer wins: with entry 0 running and entry 1 idle, entry 1 gets the
        // event. The move happens only on the path that returns, so `eventToDelay` is still whole
        // for the copy below.
        if (timer && !timer->running) {
            timer->StartTransition(nullptr, nullptr, std::move(eventToDelay), delay);
            return;
        }
    }
    DelayedEventTolvar* templ = delayedEvent.Get();
    if (!templ) return;
    Engine::SceneObject* copy = Engine::Instantiate(templ->GameObject(), GetTransform().Position(),
                                                    Engine::Quaternion::Identity(), &GetTransform());
    auto* fresh = copy->GetComponent<DelayedEventTolvar>();
    // The copy must already carry its timer reference, as there is no lookup here; otherwise the
    // event is dropped.
    if (TransitionFromToRuntime* timer = fresh ? fresh->transitionFromToRuntime.Get() : nullptr)
        timer->StartTransition(nullptr, nullptr, std::move(eventToDelay), delay);
}

ENGINE_REGISTER_COMPONENT(DelayedEventTolvar, Engine::Behaviour)
    .Field("transitionFromToRuntime", &DelayedEventTolvar::transitionFromToRuntime)
    .Operation("ShutDownDelayedEvent", &DelayedEventTolvar::ShutDownDelayedEvent);

ENGINE_REGISTER_COMPONENT(DelayedEventTolvarSpawner, Engine::Behaviour)
    .Field("delayedEvent", &DelayedEventTolvarSpawner::delayedEvent)
    .Field("delayedEventsList", &DelayedEventTolvarSpawner::delayedEventsList);
