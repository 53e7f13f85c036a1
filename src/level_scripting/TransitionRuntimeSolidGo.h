#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "src/level_scripting/TransitionFromToRuntime.h"

// Carries an object onto a target that may keep moving (its position is tracked on every step),
// turning by one of four rotation modes and optionally scaling to a given value.
class TransitionRuntimeSolidGo : public Engine::Behaviour {
public:
    enum class RotatinUpdateMode { UpadteAsTarget = 0, NoRotate = 1, FacingToTarget = 2, AlignToPath = 3 };

    Engine::Ref<Engine::SceneObject> objToTransition;
    Engine::Ref<Engine::SceneObject> targetGo;
    RotatinUpdateMode rotUpdateMode = RotatinUpdateMode::UpadteAsTarget;
    Engine::AnimationCurve transitionCurve;
    Engine::AnimationCurve addedX, addedY, addedZ;
    float addedXMul = 0, addedYMul = 0, addedZMul = 0;
    float transitionSpeed = 1;
    Engine::Vector3 toScale;
    bool scaleUpdateToGivenValue = false;
    std::shared_ptr<Engine::EventList> eventsAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventsAtFinish = std::make_shared<Engine::EventList>();
    Engine::Ref<TransitionFromToRuntime> transitionFromToRuntime;
    Engine::Vector3 fromPos, toPos;
    Engine::Quaternion fromRot;
    Engine::Vector3 fromRotVec, toRotVec, fromScale, previousFramePos;

    void TransitionStart(float delay);
    void ShutDownTransition();
    Engine::Quaternion ProcessRot(float f);
    void TransitionUpdate(float f);

    void Start() override;

private:
    void StartNow();
};
