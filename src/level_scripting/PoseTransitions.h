#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

// Pose transitions record a start and an end pose and apply the pose for a progress f when
// TransitionUpdate(f) is called; they keep no time of their own, so a level drives f (from an
// event list with a constant, or a timer's progress handler).
class PoseTransition : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToTransition;
    Engine::AnimationCurve transitionCurve;
    Engine::AnimationCurve addedX, addedY, addedZ;
    float addedXMul = 0, addedYMul = 0, addedZMul = 0;
    float transitionSpeed = 1;
    Engine::Vector3 fromPos, toPos;
    Engine::Quaternion fromRot;
    Engine::Vector3 fromRotVec, toRotVec;

    virtual void TransitionUpdate(float f) = 0;

protected:
    Engine::Vector3 Offset(float f) const;
};

// Onto a target object: world position (tracking the target), local angles and local scale.
class ObjectTransitionToTargetGo : public PoseTransition {
public:
    Engine::Ref<Engine::SceneObject> targetGo;
    bool posUpdateCustom = false;
    bool rotUpdate = false;
    bool scaleUpdate = false;
    Engine::Vector3 fromScale, toScale;

    void TransitionStart(float delay);
    void TransitionStartToTargetGo();
    void TransitionUpdate(float f) override;
};

// As above with the rotation in world space, recording after a delay and calling lists at the
// start and, one run's length later, at the finish.
class ObjectTransitionToTargetGoSolid : public ObjectTransitionToTargetGo {
public:
    bool rotUpdateAsTargetObj = false;
    bool scaleUpdateToGivenValue = false;
    Engine::EventList eventsAtStart;
    Engine::EventList eventsAtFinish;
    bool restrictendEvent = false;

    void TransitionStart(float delay);
    void TransitionUpdate(float f) override;

private:
    void Record();
};

// Towards a point, in world space or in the parent's space.
class ObjectTransitionToTargetPos : public PoseTransition {
public:
    bool localPosMode = false;

    void TransitionStart(float delay);
    void TransitionStartToTargetGo(Engine::SceneObject* go, bool followRot);
    void TransitionUpdate(float f) override;

protected:
    void RecordStart();
};

// From where the object stands by an authored move and turn.
class ObjectTransitionFromTo : public ObjectTransitionToTargetPos {
public:
    Engine::Vector3 addedPos;
    Engine::Vector3 addedRot;
    Engine::Quaternion toRot;

    // Records at once; the delay is not used.
    void TransitionStart(float delay);
};
