#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "src/level_scripting/TransitionFromToRuntime.h"

// Moves, turns and scales an object per channel either onto a target object or to authored
// values, along a blend curve with added offsets; timed by a TransitionFromToRuntime. The position
// blend may overshoot; angle and scale blends stay between their ends.
class TransformsUpdateAsDefined : public Engine::Behaviour {
public:
    enum class TransformUpdateMode { NoUpdate = 0, AsTargetObj = 1, AsValuesDefined = 2 };
    enum class RotatinUpdateMode { UpadteAsTarget = 0, NoRotate = 1, FacingToTarget = 2, AlignToPath = 3 };

    Engine::Ref<Engine::SceneObject> objToTransition;
    Engine::Ref<Engine::SceneObject> targetGo;
    TransformUpdateMode posTransMode = TransformUpdateMode::NoUpdate;
    TransformUpdateMode rotTransMode = TransformUpdateMode::NoUpdate;
    TransformUpdateMode scaleTransMode = TransformUpdateMode::NoUpdate;
    Engine::Vector3 toPosAssigned;
    Engine::Vector3 toRotAssigned;
    Engine::Vector3 toScaleAssigned;
    RotatinUpdateMode rotUpdateMode = RotatinUpdateMode::UpadteAsTarget;
    Engine::AnimationCurve transitionCurve;
    Engine::AnimationCurve addedX, addedY, addedZ;
    float addedXMul = 0, addedYMul = 0, addedZMul = 0;
    float transitionSpeed = 1;
    bool targetAsParentChild = false;
    std::shared_ptr<Engine::EventList> eventsAtStart = std::make_shared<Engine::EventList>();
    std::shared_ptr<Engine::EventList> eventsAtFinish = std::make_shared<Engine::EventList>();
    Engine::Ref<TransitionFromToRuntime> transitionFromToRuntime;
    Engine::Vector3 fromPos, toPos;
    Engine::Quaternion fromRot;
    Engine::Vector3 fromRotVec, toRotVec, fromScale, toScale, previousFramePos;

    void TransitionStart(float delay);
    void ShutDownTransition();
    Engine::Quaternion ProcessRot(float f);
    void MakeParentChildTargetOrNot();
    void AssignObjAndTarget(Engine::SceneObject* obj, Engine::SceneObject* tar);
    void TransitionUpdate(float f);

    void Start() override;

private:
    void StartNow();
};

namespace Scripting {
// The four rotation modes shared by the target-following transitions (0..3); any other value
// gives no rotation of its own (the caller decides).
Engine::Quaternion RotationByMode(int mode, Engine::Transform& obj, Engine::Transform* target,
                                  Engine::Quaternion fromRot, float blend, Engine::Vector3& previousFramePos);
}  // namespace Scripting
