#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/EventList.h"

// A normalised timer: once started, `delayTimer` climbs from 0 to `timerTarget` at `speed` units
// per second, and the progress (0..1) goes to `acionAtUpdateTransionVal` at the start and on every
// step. Users that time something hand their callbacks to a task instead of counting themselves.
class EventDelayedTask : public Engine::Behaviour {
public:
    enum class UpdateMode { Update = 0, FixedUpdate = 1 };

    float delayTimer = 0;
    float transitionValue = 0;
    float timerTarget = 1;
    float speed = 1;
    // Shared, so that a user may hand over its own lists; none after a shutdown.
    std::shared_ptr<Engine::EventList> eventAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventAtFinish = std::make_shared<Engine::EventList>();
    Engine::Event<> actionOnEventStart;
    Engine::Event<> actionOnEventFinish;
    Engine::Event<float> acionAtUpdateTransionVal;
    bool running = false;
    UpdateMode updateModeCurrent = UpdateMode::Update;

    // Restarts from 0 when already running.
    void StartEvent();
    void StartEventDelayed(float delay);
    // Stops without a finish and drops every handler and list; users subscribe again afterwards.
    void ShutDownEvent();

    void Update() override;
    void FixedUpdate() override;

private:
    void Step(float delta);
};
