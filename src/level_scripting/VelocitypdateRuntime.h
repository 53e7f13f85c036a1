#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/Vector.h"
#include "src/level_scripting/EventDelayedTask.h"

// Carries an object to an end marker with a uniformly changing speed along its own z, drawing
// its x and y in over the run; the timing comes from an EventDelayedTask.
class VelocitypdateRuntime : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToChangeVelocity;
    Engine::Ref<Engine::SceneObject> refTransformToFinish;
    float initialVelocityZ = 0;
    float finalVelocityZ = 0;
    Engine::Vector3 currentVelocity;
    Engine::Vector3 initialPos;
    Engine::Vector3 finalpos;
    float timeNeeded = 0;
    float accelerationZ = 0;
    bool running = false;
    Engine::Ref<EventDelayedTask> eventDelayedTask;
    std::shared_ptr<Engine::EventList> eventAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventAtFinish = std::make_shared<Engine::EventList>();

    void StartTransitionDelayed(float f);
    void UpdateVelocity(float t);
    void ShutDownTransition();
    void InitialFuntion() { running = true; }
    void FinalFunction() { running = false; }

    void Start() override;
    void Update() override;

private:
    void StartTransition();
};
