/*
 * Blends an object's position, rotation and scale from where they stand to a target's or to
 * authored values, and supplies the rotation modes that another transition shares. TransitionStart
 * leads to StartNow, which captures the start values, picks the goals and gives the timer a weakly
 * bound TransitionUpdate. The timer then calls that handler with its progress, and the finish list
 * triggers the optional parenting. Start has to run before the first finish, as it adds the
 * parenting listener to that list.
 */
#include "src/level_scripting/TransformsUpdateAsDefined.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

namespace Scripting {

// Modes 0 and 2 need a target and fall back to the present rotation without one. Mode 0 blends
// from `fromRot` to the target's rotation as it is now, so a turning target is followed. Mode 3 is
// the one that changes `previousFramePos`, which the caller has to keep between calls.
Engine::Quaternion RotationByMode(int mode, Engine::Transform& obj, Engine::Transform* target,
                                  Engine::Quaternion fromRot, float blend,
                                  Engine::Vector3& previousFramePos) {
    const Engine::Vector3 here = obj.Position();
    auto look = [&](Engine::Vector3 dir) {
        // Standing still gives no direction to look along; keep the present rotation then.
        if (dir.SqrMagnitude() < 1e-12f) return obj.Rotation();
        // The object's own up vector serves as the up hint, so its present tilt carries over
        // instead of being levelled to world up.
        return Engine::Quaternion::LookRotation(dir, obj.Up());
    };
    switch (mode) {
        case 0:
            return target ? Engine::Quaternion::Lerp(fromRot, target->Rotation(), blend) : obj.Rotation();
        case 1:
            return obj.Rotation();
        case 2:
            return target ? look(target->Position() - here) : obj.Rotation();
        case 3: {
            // The direction is the movement since the last call, so the stored position may be
            // replaced only after it is used. From (0,0,0) to (0,0,2) the object looks along
            // (0,0,2); a second call without movement keeps the present rotation.
            Engine::Quaternion q = look(here - previousFramePos);
            previousFramePos = here;
            return q;
        }
        default:
            return obj.Rotation();
    }
}

}  // namespace Scripting

using Mode = TransformsUpdateAsDefined::TransformUpdateMode;

void TransformsUpdateAsDefined::Start() {
    if (Engine::SceneObject* o = objToTransition.Get()) previousFramePos = o->GetTransform().Position();
    // The list can be a null pointer here, and the listener below needs a real one.
    if (!eventsAtFinish) eventsAtFinish = std::make_shared<Engine::EventList>();
    // The listener sits in a shared list that the timer may hold longer than this component lives,
    // so it captures a weak handle and checks it before the call.
    Engine::Ref<TransformsUpdateAsDefined> self(this);
    eventsAtFinish->AddListener([self] {
        if (self) self->MakeParentChildTargetOrNot();
    });
}

// The wait belongs to this component and stops when it is disabled, which is what lets the
// callback hold a raw `this`. Start values are captured after the wait, so movement during the
// delay is taken into account.
void TransformsUpdateAsDefined::TransitionStart(float delay) {
    Scripting::AfterDelay(*this, delay, [this] { StartNow(); });
}

void TransformsUpdateAsDefined::StartNow() {
    Engine::SceneObject* target = targetGo.Get();
    Engine::SceneObject* obj = objToTransition.Get();
    if (!target || !obj) return;
    Engine::Transform& t = obj->GetTransform();
    Engine::Transform& g = target->GetTransform();
    fromPos = t.Position();
    fromRot = t.Rotation();
    fromRotVec = fromRot.EulerAngles();
    fromScale = t.LocalScale();
    // A channel set to NoUpdate keeps its old goal, which TransitionUpdate then does not read.
    if (posTransMode == Mode::AsTargetObj)
        toPos = g.Position();
    else if (posTransMode == Mode::AsValuesDefined)
        toPos = toPosAssigned;
    if (rotTransMode == Mode::AsTargetObj)
        toRotVec = g.EulerAngles();
    else if (rotTransMode == Mode::AsValuesDefined)
        toRotVec = toRotAssigned;
    if (scaleTransMode == Mode::AsTargetObj)
        toScale = g.LocalScale();
    else if (scaleTransMode == Mode::AsValuesDefined)
        toScale = toScaleAssigned;
    // Without a timer nothing moves, because no progress ever arrives. The finish list passed here
    // is the same object Start added its listener to, so the parenting runs with the designer's
    // finish events.
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get())
        timer->StartTransition(eventsAtStart,
                               Scripting::Bind(*this, &TransformsUpdateAsDefined::TransitionUpdate),
                               eventsAtFinish, transitionSpeed);
}

// `f` is the timer's progress and `c` the curve's answer to it. The blends use `c`, while the
// added offsets are read at `f`, so their shape does not depend on the blend curve.
void TransformsUpdateAsDefined::TransitionUpdate(float f) {
    Engine::SceneObject* obj = objToTransition.Get();
    if (!obj) return;
    Engine::Transform& t = obj->GetTransform();
    Engine::Transform* target = targetGo ? &targetGo->GetTransform() : nullptr;
    const float c = transitionCurve.Evaluate(f);
    if (posTransMode != Mode::NoUpdate) {
        // The target is read again on each step so that a moving one is followed; if it has gone,
        // the last goal stays in force.
        if (posTransMode == Mode::AsTargetObj && target) toPos = target->Position();
        // With an addedY value of 0.5, addedYMul 2 and addedZMul 3, the y offset is 0.5 * 2 * 3 =
        // 3. An addedZMul of 0, the default, removes the offset on all axes.
        t.SetPosition(Engine::Vector3::LerpUnclamped(fromPos, toPos, c) +
                      Scripting::AddedOffset(addedX, addedXMul, addedY, addedYMul, addedZ, addedZMul, f));
    }
    // Each angle is blended as a plain number, without taking the shorter way round: from 0 to 350
    // the halfway angle is 175. Rotation comes after position because the facing and path modes
    // read the object's new position.
    if (rotTransMode == Mode::AsValuesDefined)
        t.SetRotation(Scripting::EulerBlend(fromRotVec, toRotVec, c));
    else if (rotTransMode == Mode::AsTargetObj)
        t.SetRotation(ProcessRot(f));
    if (scaleTransMode != Mode::NoUpdate) {
        if (scaleTransMode == Mode::AsTargetObj && target) toScale = target->LocalScale();
        t.SetLocalScale(Engine::Vector3::LerpUnclamped(fromScale, toScale, Scripting::Clamp01(c)));
    }
}

// Call this once per step: in AlignToPath it moves `previousFramePos` on, so a repeated call would
// see no movement. The cast to int ties the enumerator values to the cases in RotationByMode.
Engine::Quaternion TransformsUpdateAsDefined::ProcessRot(float f) {
    Engine::SceneObject* obj = objToTransition.Get();
    if (!obj) return Engine::Quaternion::Identity();
    return Scripting::RotationByMode(static_cast<int>(rotUpdateMode), obj->GetTransform(),
                                     targetGo ? &targetGo->GetTransform() : nullptr, fromRot,
                                     transitionCurve.Evaluate(f), previousFramePos);
}

// Reached from the finish list and also registered as an operation; it does nothing unless
// `targetAsParentChild` is set and both objects exist.
void TransformsUpdateAsDefined::MakeParentChildTargetOrNot() {
    Engine::SceneObject* obj = objToTransition.Get();
    Engine::SceneObject* target = targetGo.Get();
    if (obj && target && targetAsParentChild) obj->GetTransform().SetParent(&target->GetTransform(), true);
}

// Assign before TransitionStart. During a run the next step already uses the new pair, but the
// start values remain those captured from the earlier object.
void TransformsUpdateAsDefined::AssignObjAndTarget(Engine::SceneObject* obj, Engine::SceneObject* tar) {
    objToTransition = obj;
    targetGo = tar;
}

// This latches the timer, which then refuses further starts until its ShutDownResume is called. A
// wait begun by TransitionStart is not cancelled, but its later start is refused while the latch
// is set.
void TransformsUpdateAsDefined::ShutDownTransition() {
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get()) timer->ShutDownTransition();
}

ENGINE_REGISTER_ENUM(TransformsUpdateAsDefined::TransformUpdateMode, {"NoUpdate", Mode::NoUpdate},
                     {"AsTargetObj", Mode::AsTargetObj}, {"AsValuesDefined", Mode::AsValuesDefined});
ENGINE_REGISTER_ENUM(TransformsUpdateAsDefined::RotatinUpdateMode,
                     {"UpadteAsTarget", TransformsUpdateAsDefined::RotatinUpdateMode::UpadteAsTarget},
                     {"NoRotate", TransformsUpdateAsDefined::RotatinUpdateMode::NoRotate},
                     {"FacingToTarget", TransformsUpdateAsDefined::RotatinUpdateMode::FacingToTarget},
                     {"AlignToPath", TransformsUpdateAsDefined::RotatinUpdateMode::AlignToPath});

// The captured start values, the goals and `previousFramePos` are not registered, as they are
// working state filled in at run time.
ENGINE_REGISTER_COMPONENT(TransformsUpdateAsDefined, Engine::Behaviour)
    .Field("objToTransition", &TransformsUpdateAsDefined::objToTransition)
    .Field("targetGo", &TransformsUpdateAsDefined::targetGo)
    .Field("posTransMode", &TransformsUpdateAsDefined::posTransMode)
    .Field("rotTransMode", &TransformsUpdateAsDefined::rotTransMode)
    .Field("scaleTransMode", &TransformsUpdateAsDefined::scaleTransMode)
    .Field("toPosAssigned", &TransformsUpdateAsDefined::toPosAssigned)
    .Field("toRotAssigned", &TransformsUpdateAsDefined::toRotAssigned)
    .Field("toScaleAssigned", &TransformsUpdateAsDefined::toScaleAssigned)
    .Field("rotUpdateMode", &TransformsUpdateAsDefined::rotUpdateMode)
    .Field("transitionCurve", &TransformsUpdateAsDefined::transitionCurve)
    .Field("addedX", &TransformsUpdateAsDefined::addedX)
    .Field("addedY", &TransformsUpdateAsDefined::addedY)
    .Field("addedZ", &TransformsUpdateAsDefined::addedZ)
    .Field("addedXMul", &TransformsUpdateAsDefined::addedXMul)
    .Field("addedYMul", &TransformsUpdateAsDefined::addedYMul)
    .Field("addedZMul", &TransformsUpdateAsDefined::addedZMul)
    .Field("transitionSpeed", &TransformsUpdateAsDefined::transitionSpeed)
    .Field("targetAsParentChild", &TransformsUpdateAsDefined::targetAsParentChild)
    .ZUB_SHARED_EVENT_LIST(TransformsUpdateAsDefined, eventsAtStart)
    .ZUB_SHARED_EVENT_LIST(TransformsUpdateAsDefined, eventsAtFinish)
    .Field("transitionFromToRuntime", &TransformsUpdateAsDefined::transitionFromToRuntime)
    .Operation("TransitionStart", &TransformsUpdateAsDefined::TransitionStart)
    .Operation("ShutDownTransition", &TransformsUpdateAsDefined::ShutDownTransition)
    .Operation("MakeParentChildTargetOrNot", &TransformsUpdateAsDefined::MakeParentChildTargetOrNot)
    .Operation("AssignObjAndTarget", &TransformsUpdateAsDefined::AssignObjAndTarget)
    .Operation("TransitionUpdate", &TransformsUpdateAsDefined::TransitionUpdate);
