#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "src/level_scripting/EventDelayedTask.h"

// Moves and turns an object to a reference's pose along the designer's curves, timed by an
// EventDelayedTask: a blend curve, an added height (a hop) and an added turn about the object's
// own X axis. A moving reference is followed in position; the end rotation is taken at the start.
class TranformUpdateRuntime : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToTransform;
    Engine::Ref<Engine::Transform> transformUpdateRef;
    bool posUpdate = true;
    bool rotUpdate = true;
    Engine::AnimationCurve acTransition;
    Engine::AnimationCurve acAddedXRot;
    float xRotMul = 1;
    Engine::AnimationCurve acAddedYpos;
    float yPosMul = 0;
    float speedOfTransition = 1;
    Engine::Ref<EventDelayedTask> eventDelayedTask;
    std::shared_ptr<Engine::EventList> eventAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventAtFinish = std::make_shared<Engine::EventList>();
    Engine::Vector3 posFrom, posTo;
    Engine::Quaternion rotFrom, rotTo;

    void StartTransitionDelayed(float f);
    void UpdateTransformAsTransitionVal(float t);
    void ShutDownTransition();

private:
    void StartTransition();
};
