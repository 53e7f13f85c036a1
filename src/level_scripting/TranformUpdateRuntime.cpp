/*
 * Poses one object from progress values sent by an EventDelayedTask. A start, at once or after a
 * wait, captures both end poses, hands the event lists, the speed and a progress handler to the
 * task and starts it. For each value it receives, the handler writes position and rotation from
 * the curves. The end poses have to be captured before the handler runs, since it blends between
 * them.
 */
#include "src/level_scripting/TranformUpdateRuntime.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

// The raw `this` in the callback relies on the wait being a routine of this component, which ends
// when the component is disabled.
void TranformUpdateRuntime::StartTransitionDelayed(float f) {
    Scripting::AfterDelay(*this, f, [this] { StartTransition(); });
}

void TranformUpdateRuntime::StartTransition() {
    EventDelayedTask* task = eventDelayedTask.Get();
    Engine::SceneObject* obj = objToTransform.Get();
    Engine::Transform* ref = transformUpdateRef.Get();
    // All three references are needed; with one missing, nothing is captured and the task is left
    // untouched.
    if (!task || !obj || !ref) return;
    posFrom = obj->GetTransform().Position();
    posTo = ref->Position();
    rotFrom = obj->GetTransform().Rotation();
    rotTo = ref->Rotation();
    task->eventAtStart = eventAtStart;
    task->eventAtFinish = eventAtFinish;
    // Every start adds the handler once more, as the task is not shut down in between.
    task->acionAtUpdateTransionVal +=
        Scripting::Bind(*this, &TranformUpdateRuntime::UpdateTransformAsTransitionVal);
    task->speed = speedOfTransition;
    task->StartEvent();
}

void TranformUpdateRuntime::UpdateTransformAsTransitionVal(float t) {
    Engine::SceneObject* obj = objToTransform.Get();
    if (!obj) return;
    Engine::Transform& tr = obj->GetTransform();
    if (posUpdate) {
        // If the reference has gone, the last known `posTo` stays the goal.
        if (Engine::Transform* ref = transformUpdateRef.Get()) posTo = ref->Position();
        // The blend is held to 0..1, while the height is read at the raw progress and added on
        // top: from y 0 to y 2 with k 0.5, a height curve value of 1 and yPosMul 3 give y 1 + 3 =
        // 4.
        const float k = Scripting::Clamp01(acTransition.Evaluate(t));
        tr.SetPosition(Engine::Vector3::LerpUnclamped(posFrom, posTo, k) +
                       Engine::Vector3{0, acAddedYpos.Evaluate(t) * yPosMul, 0});
    }
    if (rotUpdate) {
        const Engine::Quaternion blend = Engine::Quaternion::Lerp(rotFrom, rotTo, acTransition.Evaluate(t));
        // Multiplying on the right applies the extra turn in the blended rotation's own frame; the
        // reverse order would turn about the outer X axis.
        tr.SetRotation(blend * Engine::Quaternion::AngleAxis(acAddedXRot.Evaluate(t) * xRotMul,
                                                             Engine::Vector3::Right()));
    }
}

void TranformUpdateRuntime::ShutDownTransition() {
    if (EventDelayedTask* task = eventDelayedTask.Get()) task->ShutDownEvent();
}

ENGINE_REGISTER_COMPONENT(TranformUpdateRuntime, Engine::Behaviour)
    .Field("objToTransform", &TranformUpdateRuntime::objToTransform)
    .Field("transformUpdateRef", &TranformUpdateRuntime::transformUpdateRef)
    .Field("posUpdate", &TranformUpdateRuntime::posUpdate)
    .Field("rotUpdate", &TranformUpdateRuntime::rotUpdate)
    .Field("acTransition", &TranformUpdateRuntime::acTransition)
    .Field("acAddedXRot", &TranformUpdateRuntime::acAddedXRot)
    .Field("xRotMul", &TranformUpdateRuntime::xRotMul)
    .Field("acAddedYpos", &TranformUpdateRuntime::acAddedYpos)
    .Field("yPosMul", &TranformUpdateRuntime::yPosMul)
    .Field("speedOfTransition", &TranformUpdateRuntime::speedOfTransition)
    .Field("eventDelayedTask", &TranformUpdateRuntime::eventDelayedTask)
    .ZUB_SHARED_EVENT_LIST(TranformUpdateRuntime, eventAtStart)
    .ZUB_SHARED_EVENT_LIST(TranformUpdateRuntime, eventAtFinish)
    .Operation("StartTransitionDelayed", &TranformUpdateRuntime::StartTransitionDelayed)
    .Operation("UpdateTransformAsTransitionVal", &TranformUpdateRuntime::UpdateTransformAsTransitionVal)
    .Operation("ShutDownTransition", &TranformUpdateRuntime::ShutDownTransition);
