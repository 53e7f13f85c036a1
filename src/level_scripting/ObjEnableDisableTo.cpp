/*
 * Switches two scene objects after a wait, resolving both references only when it ends, so objects
 * assigned during the wait count.
 */
#include "src/level_scripting/ObjEnableDisableTo.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjEnableDisableTo::ObjEnableDisableHappen(float delay) {
    Scripting::AfterDelay(*this, delay, [this] {
        // The two sides are independent: an empty reference skips only its own step. If both name
        // the same object, it ends up inactive.
        if (Engine::SceneObject* on = objToEnable.Get()) on->SetActive(true);
        if (Engine::SceneObject* off = objToDisable.Get()) off->SetActive(false);
    });
}

ENGINE_REGISTER_COMPONENT(ObjEnableDisableTo, Engine::Behaviour)
    .Field("objToEnable", &ObjEnableDisableTo::objToEnable)
    .Field("objToDisable", &ObjEnableDisableTo::objToDisable)
    .Operation("ObjEnableDisableHappen", &ObjEnableDisableTo::ObjEnableDisableHappen);
