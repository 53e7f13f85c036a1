#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "src/level_scripting/TransitionFromToRuntime.h"

// Grows or shrinks an object from the scale it had before its first frame to `toScale`, with an
// added uniform swell; the blend may overshoot.
class ScaleUpdateOnly : public Engine::Behaviour {
public:
    Engine::Vector3 fromScale;
    Engine::Vector3 toScale;
    Engine::Ref<Engine::SceneObject> objToTransition;
    Engine::AnimationCurve addedScale;
    float addedScaleMul = 0;
    Engine::AnimationCurve transitionCurve;
    float transitionSpeed = 1;
    std::shared_ptr<Engine::EventList> eventsAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventsAtFinish = std::make_shared<Engine::EventList>();
    Engine::Ref<TransitionFromToRuntime> transitionFromToRuntime;

    void TransitionStart(float delay);
    void ShutDownTransition();
    void TransitionUpdate(float f);

    void Start() override;
};
