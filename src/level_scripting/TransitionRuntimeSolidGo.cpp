/*
 * Moves an object to a target that is followed while it moves, with rotation and scale written on
 * the same steps. TransitionStart leads, after an optional wait, to StartNow, which captures the
 * start state and hands the timer the event lists, the speed and a weakly bound TransitionUpdate.
 * Each progress value then sets position, rotation and scale in that order. The rotation comes
 * from the shared RotationByMode, with `previousFramePos` carried from step to step for the path
 * mode.
 */
#include "src/level_scripting/TransitionRuntimeSolidGo.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"
#include "src/level_scripting/TransformsUpdateAsDefined.h"

// Gives the path mode a first position to measure movement from; without it the first direction
// would start at the vector's initial value.
void TransitionRuntimeSolidGo::Start() {
    if (Engine::SceneObject* o = objToTransition.Get()) previousFramePos = o->GetTransform().Position();
}

// The callback may hold a raw `this` because the wait is a routine of this component and stops
// when it is disabled.
void TransitionRuntimeSolidGo::TransitionStart(float delay) {
    Scripting::AfterDelay(*this, delay, [this] { StartNow(); });
}

void TransitionRuntimeSolidGo::StartNow() {
    Engine::SceneObject* target = targetGo.Get();
    Engine::SceneObject* obj = objToTransition.Get();
    // Both objects must exist at this moment, after any wait; otherwise the timer is not started
    // and no start events run.
    if (!target || !obj) return;
    Engine::Transform& t = obj->GetTransform();
    Engine::Transform& g = target->GetTransform();
    fromPos = t.Position();
    fromRot = t.Rotation();
    fromRotVec = fromRot.EulerAngles();
    fromScale = t.LocalScale();
    // This goal is refreshed on every step while the target exists, whereas `toRotVec` keeps the
    // angles the target had at the start.
    toPos = g.Position();
    toRotVec = g.EulerAngles();
    // Making both ends equal keeps the captured scale through the whole blend. It overwrites
    // `toScale`, so a value meant to last needs `scaleUpdateToGivenValue` set.
    if (!scaleUpdateToGivenValue) toScale = fromScale;
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get())
        timer->StartTransition(eventsAtStart,
                               Scripting::Bind(*this, &TransitionRuntimeSolidGo::TransitionUpdate),
                               eventsAtFinish, transitionSpeed);
}

void TransitionRuntimeSolidGo::TransitionUpdate(float f) {
    Engine::SceneObject* obj = objToTransition.Get();
    if (!obj) return;
    Engine::Transform& t = obj->GetTransform();
    const float c = transitionCurve.Evaluate(f);
    // If the target disappears during the run, the object still completes its way to the last
    // position seen.
    if (Engine::SceneObject* target = targetGo.Get()) toPos = target->GetTransform().Position();
    // The blend is not limited here, so a curve value of 1.2 between x 0 and x 10 gives x 12
    // before the offset is added.
    t.SetPosition(Engine::Vector3::LerpUnclamped(fromPos, toPos, c) +
                  Scripting::AddedOffset(addedX, addedXMul, addedY, addedYMul, addedZ, addedZMul, f));
    // Position is written first because the facing and path modes work from where the object is
    // now.
    t.SetRotation(ProcessRot(f));
    // Scale is limited, unlike position: from 1 to 3 a curve value of 1.5 stops at 3.
    t.SetLocalScale(Engine::Vector3::LerpUnclamped(fromScale, toScale, Scripting::Clamp01(c)));
}

Engine::Quaternion TransitionRuntimeSolidGo::ProcessRot(float f) {
    Engine::SceneObject* obj = objToTransition.Get();
    if (!obj) return Engine::Quaternion::Identity();
    const int mode = static_cast<int>(rotUpdateMode);
    const float c = transitionCurve.Evaluate(f);
    // The enumerators cover 0 to 3, so just a value outside them gets here. It blends the Euler
    // angles captured at the start and leaves the target's later turning out of account.
    if (mode < 0 || mode > 3) return Scripting::EulerBlend(fromRotVec, toRotVec, c);
    return Scripting::RotationByMode(mode, obj->GetTransform(),
                                     targetGo ? &targetGo->GetTransform() : nullptr, fromRot, c,
                                     previousFramePos);
}

// The latch set here stays on the timer, so a later TransitionStart has no effect until
// ShutDownResume is called there.
void TransitionRuntimeSolidGo::ShutDownTransition() {
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get()) timer->ShutDownTransition();
}

ENGINE_REGISTER_ENUM(TransitionRuntimeSolidGo::RotatinUpdateMode,
                     {"UpadteAsTarget", TransitionRuntimeSolidGo::RotatinUpdateMode::UpadteAsTarget},
                     {"NoRotate", TransitionRuntimeSolidGo::RotatinUpdateMode::NoRotate},
                     {"FacingToTarget", TransitionRuntimeSolidGo::RotatinUpdateMode::FacingToTarget},
                     {"AlignToPath", TransitionRuntimeSolidGo::RotatinUpdateMode::AlignToPath});

// `toScale` is registered because it can be an authored goal; the other start and goal values are
// working state and are left out.
ENGINE_REGISTER_COMPONENT(TransitionRuntimeSolidGo, Engine::Behaviour)
    .Field("objToTransition", &TransitionRuntimeSolidGo::objToTransition)
    .Field("targetGo", &TransitionRuntimeSolidGo::targetGo)
    .Field("rotUpdateMode", &TransitionRuntimeSolidGo::rotUpdateMode)
    .Field("transitionCurve", &TransitionRuntimeSolidGo::transitionCurve)
    .Field("addedX", &TransitionRuntimeSolidGo::addedX)
    .Field("addedY", &TransitionRuntimeSolidGo::addedY)
    .Field("addedZ", &TransitionRuntimeSolidGo::addedZ)
    .Field("addedXMul", &TransitionRuntimeSolidGo::addedXMul)
    .Field("addedYMul", &TransitionRuntimeSolidGo::addedYMul)
    .Field("addedZMul", &TransitionRuntimeSolidGo::addedZMul)
    .Field("transitionSpeed", &TransitionRuntimeSolidGo::transitionSpeed)
    .Field("toScale", &TransitionRuntimeSolidGo::toScale)
    .Field("scaleUpdateToGivenValue", &TransitionRuntimeSolidGo::scaleUpdateToGivenValue)
    .ZUB_SHARED_EVENT_LIST(TransitionRuntimeSolidGo, eventsAtStart)
    .ZUB_SHARED_EVENT_LIST(TransitionRuntimeSolidGo, eventsAtFinish)
    .Field("transitionFromToRuntime", &TransitionRuntimeSolidGo::transitionFromToRuntime)
    .Operation("TransitionStart", &TransitionRuntimeSolidGo::TransitionStart)
    .Operation("ShutDownTransition", &TransitionRuntimeSolidGo::ShutDownTransition)
    .Operation("TransitionUpdate", &TransitionRuntimeSolidGo::TransitionUpdate);
