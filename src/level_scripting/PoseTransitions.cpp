/*
 * Blends an object from a recorded start pose to an end pose, one call per progress value. A start
 * method has to run first, because TransitionUpdate reads the start values it stores. The curve
 * turns progress f into the blend weight c, while the added offsets are evaluated at f. The
 * variants with a target object read its position again on each update, so the path bends after a
 * moving target; the point variants keep the end they were given or computed at the start.
 */
#include "src/level_scripting/PoseTransitions.h"

#include "engine/data/Register.h"
#include "engine/routine/Routine.h"
#include "src/level_scripting/ScriptingSupport.h"

using Engine::Vector3;

// Takes the raw progress, not the curve's weight, so the added offset keeps its timing when
// transitionCurve is changed.
Vector3 PoseTransition::Offset(float f) const {
    return Scripting::AddedOffset(addedX, addedXMul, addedY, addedYMul, addedZ, addedZMul, f);
}

// --- ObjectTransitionToTargetGo

void ObjectTransitionToTargetGo::TransitionStart(float delay) {
    // The start pose is the one the object has when the wait ends. An update that arrives during
    // the wait still blends from the previous recording.
    Scripting::AfterDelay(*this, delay, [this] { TransitionStartToTargetGo(); });
}

// Takes the snapshot that TransitionUpdate blends from. A rotation or scale without its update
// flag gets an end equal to its start, replacing the authored value, so blending leaves it as
// recorded: fromScale (2, 2, 2) with scaleUpdate off gives toScale (2, 2, 2), and the blend stays
// there for any weight.
void ObjectTransitionToTargetGo::TransitionStartToTargetGo() {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    Engine::Transform& t = o->GetTransform();
    fromPos = t.Position();
    if (!posUpdateCustom && targetGo) toPos = targetGo->GetTransform().Position();
    // Local, to match SetLocalRotation in TransitionUpdate; recording and applying have to use the
    // same space.
    fromRot = t.LocalRotation();
    fromRotVec = fromRot.EulerAngles();
    if (!rotUpdate) toRotVec = fromRotVec;
    fromScale = t.LocalScale();
    if (!scaleUpdate) toScale = fromScale;
}

void ObjectTransitionToTargetGo::TransitionUpdate(float f) {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    Engine::Transform& t = o->GetTransform();
    const float c = transitionCurve.Evaluate(f);
    // With an empty target the last toPos stays in force, so the blend still has an end.
    if (targetGo) toPos = targetGo->GetTransform().Position();
    t.SetPosition(Vector3::LerpUnclamped(fromPos, toPos, c) + Offset(f));
    t.SetLocalRotation(Scripting::EulerBlend(fromRotVec, toRotVec, c));
    // The scale weight is held to 0..1 while the position weight is not. If the curve overshoots
    // to 1.2, a move from 0 to 10 reaches 12 before the offset is added, but the scale stops at
    // toScale.
    t.SetLocalScale(Vector3::LerpUnclamped(fromScale, toScale, Scripting::Clamp01(c)));
}

// --- ObjectTransitionToTargetGoSolid

namespace {
// Runs the timed part of the Solid variant: wait, record, start list, wait, finish list. The
// component may be gone after either wait, so it is held through a Ref that is tested on each
// resume. `record` captures a plain `this` and may only be called after that test.
Engine::Routine SolidRun(Engine::Ref<ObjectTransitionToTargetGoSolid> self, float delay,
                         std::function<void()> record) {
    co_await Engine::Seconds(delay);
    if (!self) co_return;
    record();
    self->eventsAtStart.Invoke();
    // The run's length is the reciprocal of the speed: 0.5 waits 2 seconds, 4 waits a quarter of
    // one. A speed of zero or less gives a zero wait instead of a division by zero. This wait only
    // times the finish list; the pose moves only if something else supplies f.
    co_await Engine::Seconds(self->transitionSpeed > 0 ? 1.0f / self->transitionSpeed : 0.0f);
    // The flag is read at the end, so setting it during the run still holds back the finish list.
    if (self && !self->restrictendEvent) self->eventsAtFinish.Invoke();
}
}  // namespace

// Hides the base method, which is not virtual, so a call through a base pointer runs the base
// version without event lists.
void ObjectTransitionToTargetGoSolid::TransitionStart(float delay) {
    Engine::StartRoutine(
        *this, SolidRun(Engine::Ref<ObjectTransitionToTargetGoSolid>(this), delay, [this] { Record(); }),
        Engine::RoutineStop::OnDisable);
}

// Unlike the base recording, this one needs a target: without one the previous values stay, though
// SolidRun still invokes its lists. Rotation is stored in world space to match SetRotation in
// TransitionUpdate.
void ObjectTransitionToTargetGoSolid::Record() {
    Engine::SceneObject* o = objToTransition.Get();
    Engine::SceneObject* g = targetGo.Get();
    if (!o || !g) return;
    Engine::Transform& t = o->GetTransform();
    fromPos = t.Position();
    toPos = g->GetTransform().Position();
    fromRot = t.Rotation();
    fromRotVec = fromRot.EulerAngles();
    // Target angles are taken once, so unlike the position, the rotation does not follow a target
    // that turns later.
    toRotVec = rotUpdateAsTargetObj ? g->GetTransform().EulerAngles() : fromRotVec;
    fromScale = t.LocalScale();
    if (!scaleUpdateToGivenValue) toScale = fromScale;
}

void ObjectTransitionToTargetGoSolid::TransitionUpdate(float f) {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    Engine::Transform& t = o->GetTransform();
    const float c = transitionCurve.Evaluate(f);
    if (targetGo) toPos = targetGo->GetTransform().Position();
    t.SetPosition(Vector3::LerpUnclamped(fromPos, toPos, c) + Offset(f));
    t.SetRotation(Scripting::EulerBlend(fromRotVec, toRotVec, c));
    t.SetLocalScale(Vector3::LerpUnclamped(fromScale, toScale, Scripting::Clamp01(c)));
}

// --- ObjectTransitionToTargetPos

void ObjectTransitionToTargetPos::RecordStart() {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    Engine::Transform& t = o->GetTransform();
    // toPos is read in this same space. Changing localPosMode between recording and updating would
    // mix a local start with a world position.
    fromPos = localPosMode ? t.LocalPosition() : t.Position();
    fromRot = t.LocalRotation();
    fromRotVec = fromRot.EulerAngles();
}

void ObjectTransitionToTargetPos::TransitionStart(float delay) {
    Scripting::AfterDelay(*this, delay, [this] { RecordStart(); });
}

// Records at once and copies the target's position a single time, so later movement of the target
// is not followed. A null `go` still records the start and keeps the current end values.
void ObjectTransitionToTargetPos::TransitionStartToTargetGo(Engine::SceneObject* go, bool followRot) {
    RecordStart();
    if (!go) return;
    toPos = go->GetTransform().Position();
    if (followRot) toRotVec = go->GetTransform().EulerAngles();
}

void ObjectTransitionToTargetPos::TransitionUpdate(float f) {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    Engine::Transform& t = o->GetTransform();
    const float c = transitionCurve.Evaluate(f);
    const Vector3 p = Vector3::LerpUnclamped(fromPos, toPos, c);
    if (localPosMode) {
        t.SetLocalPosition(p + Offset(f));
    } else {
        t.SetPosition(p + Vector3{0, addedY.Evaluate(f) * addedYMul, addedZ.Evaluate(f)} * addedZMul);
    }
    t.SetLocalRotation(Scripting::EulerBlend(fromRotVec, toRotVec, c));
}

// --- ObjectTransitionFromTo

void ObjectTransitionFromTo::TransitionStart(float) {
    // Has to come first, because both ends are sums on the fresh start: standing at (1, 0, 0) with
    // addedPos (0, 2, 0) gives toPos (1, 2, 0). Starting again after a finished run therefore
    // moves the object on by the same step. In localPosMode addedPos counts in the parent's space,
    // otherwise in world space.
    RecordStart();
    toPos = fromPos + addedPos;
    toRotVec = fromRotVec + addedRot;
    toRot = Engine::Quaternion::Euler(toRotVec);
}

// Registered as a type, not a component, since the pure virtual TransitionUpdate makes the class
// abstract. The member pointer given here dispatches virtually, so this one entry reaches each
// subclass's override.
ENGINE_REGISTER_TYPE(PoseTransition, Engine::Behaviour)
    .Field("objToTransition", &PoseTransition::objToTransition)
    .Field("transitionCurve", &PoseTransition::transitionCurve)
    .Field("addedX", &PoseTransition::addedX)
    .Field("addedY", &PoseTransition::addedY)
    .Field("addedZ", &PoseTransition::addedZ)
    .Field("addedXMul", &PoseTransition::addedXMul)
    .Field("addedYMul", &PoseTransition::addedYMul)
    .Field("addedZMul", &PoseTransition::addedZMul)
    .Field("transitionSpeed", &PoseTransition::transitionSpeed)
    .Field("toPos", &PoseTransition::toPos)
    .Field("toRotVec", &PoseTransition::toRotVec)
    .Operation("TransitionUpdate", &PoseTransition::TransitionUpdate);

ENGINE_REGISTER_COMPONENT(ObjectTransitionToTargetGo, PoseTransition)
    .Field("targetGo", &ObjectTransitionToTargetGo::targetGo)
    .Field("posUpdateCustom", &ObjectTransitionToTargetGo::posUpdateCustom)
    .Field("rotUpdate", &ObjectTransitionToTargetGo::rotUpdate)
    .Field("scaleUpdate", &ObjectTransitionToTargetGo::scaleUpdate)
    .Field("toScale", &ObjectTransitionToTargetGo::toScale)
    .Operation("TransitionStart", &ObjectTransitionToTargetGo::TransitionStart)
    .Operation("TransitionStartToTargetGo", &ObjectTransitionToTargetGo::TransitionStartToTargetGo);

// TransitionStart is listed again here and for ObjectTransitionFromTo because it is not virtual: a
// pointer to the inherited method would run the inherited version.
ENGINE_REGISTER_COMPONENT(ObjectTransitionToTargetGoSolid, ObjectTransitionToTargetGo)
    .Field("rotUpdateAsTargetObj", &ObjectTransitionToTargetGoSolid::rotUpdateAsTargetObj)
    .Field("scaleUpdateToGivenValue", &ObjectTransitionToTargetGoSolid::scaleUpdateToGivenValue)
    .Field("eventsAtStart", &ObjectTransitionToTargetGoSolid::eventsAtStart)
    .Field("eventsAtFinish", &ObjectTransitionToTargetGoSolid::eventsAtFinish)
    .Field("restrictendEvent", &ObjectTransitionToTargetGoSolid::restrictendEvent)
    .Operation("TransitionStart", &ObjectTransitionToTargetGoSolid::TransitionStart);

ENGINE_REGISTER_COMPONENT(ObjectTransitionToTargetPos, PoseTransition)
    .Field("localPosMode", &ObjectTransitionToTargetPos::localPosMode)
    .Operation("TransitionStart", &ObjectTransitionToTargetPos::TransitionStart)
    .Operation("TransitionStartToTargetGo", &ObjectTransitionToTargetPos::TransitionStartToTargetGo);

ENGINE_REGISTER_COMPONENT(ObjectTransitionFromTo, ObjectTransitionToTargetPos)
    .Field("addedPos", &ObjectTransitionFromTo::addedPos)
    .Field("addedRot", &ObjectTransitionFromTo::addedRot)
    .Operation("TransitionStart", &ObjectTransitionFromTo::TransitionStart);
