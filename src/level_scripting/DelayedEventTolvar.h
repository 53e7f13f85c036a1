#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "src/core/SceneInstance.h"
#include "src/level_scripting/TransitionFromToRuntime.h"

// A delayed call for code, on a TransitionFromToRuntime timer (its own object's when unset).
class DelayedEventTolvar : public Engine::Behaviour {
public:
    Engine::Ref<TransitionFromToRuntime> transitionFromToRuntime;

    void StartDelayedEvent(std::function<void()> actionFinish, float delay, std::function<void()> actionStart,
                           std::function<void(float)> updateVal);
    // Cancels what is pending and refuses new events until the timer's latch is cleared.
    void ShutDownDelayedEvent();

    void Start() override;
};

// Hands out delayed events: a free one of its list, or else a new copy of the template's object
// under the spawner. Copies are never reused and never destroyed.
class DelayedEventTolvarSpawner : public Engine::Behaviour {
public:
    // The last one created.
    static inline Zub::Core::SceneInstance<DelayedEventTolvarSpawner> instance;
    Engine::Ref<DelayedEventTolvar> delayedEvent;
    std::vector<Engine::Ref<DelayedEventTolvar>> delayedEventsList;

    void DelayedEventInitiate(std::function<void()> eventToDelay, float delay);

    void Awake() override { instance = this; }
};
