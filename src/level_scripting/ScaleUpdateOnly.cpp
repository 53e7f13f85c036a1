/*
 * Blends an object's local scale, with a TransitionFromToRuntime as the timer. After its wait,
 * TransitionStart hands that timer both event lists, TransitionUpdate as the handler and the
 * speed. The start scale is taken once in Start, not per transition, so repeated runs leave from
 * the same size.
 */
#include "src/level_scripting/ScaleUpdateOnly.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ScaleUpdateOnly::Start() {
    if (Engine::SceneObject* o = objToTransition.Get()) fromScale = o->GetTransform().LocalScale();
}

void ScaleUpdateOnly::TransitionStart(float delay) {
    Scripting::AfterDelay(*this, delay, [this] {
        TransitionFromToRuntime* timer = transitionFromToRuntime.Get();
        // Without the object or the timer nothing is started, and the lists are not handed over.
        if (objToTransition && timer)
            timer->StartTransition(eventsAtStart, Scripting::Bind(*this, &ScaleUpdateOnly::TransitionUpdate),
                                   eventsAtFinish, transitionSpeed);
    });
}

void ScaleUpdateOnly::TransitionUpdate(float f) {
    Engine::SceneObject* o = objToTransition.Get();
    if (!o) return;
    // The swell is added on top of the blend and follows f, not the curve's weight. From 1 to 2 at
    // weight 0.5, with addedScale at 1 and addedScaleMul 0.2, each axis gets 1.5 + 0.2 = 1.7.
    o->GetTransform().SetLocalScale(
        Engine::Vector3::LerpUnclamped(fromScale, toScale, transitionCurve.Evaluate(f)) +
        Engine::Vector3::One() * (addedScale.Evaluate(f) * addedScaleMul));
}

void ScaleUpdateOnly::ShutDownTransition() {
    // Reaches the timer only; a wait begun by TransitionStart is not cancelled here.
    if (TransitionFromToRuntime* timer = transitionFromToRuntime.Get()) timer->ShutDownTransition();
}

ENGINE_REGISTER_COMPONENT(ScaleUpdateOnly, Engine::Behaviour)
    .Field("toScale", &ScaleUpdateOnly::toScale)
    .Field("objToTransition", &ScaleUpdateOnly::objToTransition)
    .Field("addedScale", &ScaleUpdateOnly::addedScale)
    .Field("addedScaleMul", &ScaleUpdateOnly::addedScaleMul)
    .Field("transitionCurve", &ScaleUpdateOnly::transitionCurve)
    .Field("transitionSpeed", &ScaleUpdateOnly::transitionSpeed)
    .ZUB_SHARED_EVENT_LIST(ScaleUpdateOnly, eventsAtStart)
    .ZUB_SHARED_EVENT_LIST(ScaleUpdateOnly, eventsAtFinish)
    .Field("transitionFromToRuntime", &ScaleUpdateOnly::transitionFromToRuntime)
    .Operation("TransitionStart", &ScaleUpdateOnly::TransitionStart)
    .Operation("ShutDownTransition", &ScaleUpdateOnly::ShutDownTransition)
    .Operation("TransitionUpdate", &ScaleUpdateOnly::TransitionUpdate);
