/*
 * Copies one object's pose to another between two event lists, after a wait. The references are
 * tested at the call, to decide whether to wait at all, and again before the move.
 */
#include "src/level_scripting/ObjSnapToRefGo.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjSnapToRefGo::SnapHappen(float delay) {
    if (!objToTransition || !refGo) return;
    Scripting::AfterDelay(*this, delay, [this] {
        eventsBeforeSnap.Invoke();
        // Resolved only after the first list has run, since its handlers may move or replace
        // either object; the pose copied is the one they leave behind.
        Engine::SceneObject* o = objToTransition.Get();
        Engine::SceneObject* r = refGo.Get();
        if (o && r)
            o->GetTransform().SetPositionAndRotation(r->GetTransform().Position(),
                                                     r->GetTransform().Rotation());
        // Runs even when the move was skipped because a reference became empty during the wait.
        eventsAfterSnap.Invoke();
    });
}

ENGINE_REGISTER_COMPONENT(ObjSnapToRefGo, Engine::Behaviour)
    .Field("objToTransition", &ObjSnapToRefGo::objToTransition)
    .Field("refGo", &ObjSnapToRefGo::refGo)
    .Field("eventsBeforeSnap", &ObjSnapToRefGo::eventsBeforeSnap)
    .Field("eventsAfterSnap", &ObjSnapToRefGo::eventsAfterSnap)
    .Operation("SnapHappen", &ObjSnapToRefGo::SnapHappen);
