#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/EventList.h"

// The progress timer of level transitions and delayed events: once started, `transitionVal`
// climbs from 0 to 1 at `transitionSpeed` per second of frames, and handlers receive it each
// frame. The `shutDown` latch refuses starts and keeps the timer reset until it is cleared.
class TransitionFromToRuntime : public Engine::Behaviour {
public:
    float transitionVal = 0;
    float transitionSpeed = 1;
    Engine::Event<> actionOnStart;
    Engine::Event<> actionOnFinish;
    Engine::Event<float> actionDuringUpdateValue;
    bool running = false;
    bool shutDown = false;
    std::shared_ptr<Engine::EventList> editorEventAtStart;
    std::shared_ptr<Engine::EventList> editorEventAtFinish;

    // Replaces the two lists, adds the progress handler and starts at `speed`.
    void StartTransition(std::shared_ptr<Engine::EventList> editorEventStart,
                         std::function<void(float)> updateVal,
                         std::shared_ptr<Engine::EventList> editorEventFinish, float speed);
    // Adds the three handlers and finishes after `delay` seconds. No delay finishes at once:
    // the stored finish list, the subscribed finish handlers, then `actionFinish` itself.
    void StartTransition(std::function<void()> actionStart, std::function<void(float)> updateVal,
                         std::function<void()> actionFinish, float delay);
    void StartDelayedEvent(std::function<void()> actionFinish, float delay, std::function<void()> actionStart,
                           std::function<void(float)> updateVal);
    void RunTransition();
    void ShutDownTransition() { shutDown = true; }
    void ShutDownResume() { shutDown = false; }
    // Stops and drops every handler and list.
    void ResetTransition();

    void Update() override { RunTransition(); }
};
