/*
 * Sets one animator parameter after a delay, as a trigger, a bool or a float.
 */
#include "src/level_scripting/ObjAnimTrigger.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjAnimTrigger::AnimTriggerHappen(float delay) {
    // The fields are read when the delay ends, not at the call, so a change to `triggerType` or a
    // value in between counts. Two calls still waiting then both act on the latest settings.
    Scripting::AfterDelay(*this, delay, [this] {
        Engine::Animator* a = anim.Get();
        if (!a) return;
        switch (triggerType) {
            case TriggerType::Trigger:
                // `trigger` names the parameter in all three cases, not just this one.
                a->SetTrigger(trigger);
                break;
            case TriggerType::Bool:
                a->SetBool(trigger, onOff);
                break;
            case TriggerType::Float:
                a->SetFloat(trigger, floatVal);
                break;
        }
    });
}

ENGINE_REGISTER_ENUM(ObjAnimTrigger::TriggerType, {"Trigger", ObjAnimTrigger::TriggerType::Trigger},
                     {"Bool", ObjAnimTrigger::TriggerType::Bool},
                     {"Float", ObjAnimTrigger::TriggerType::Float});

ENGINE_REGISTER_COMPONENT(ObjAnimTrigger, Engine::Behaviour)
    .Field("anim", &ObjAnimTrigger::anim)
    .Field("triggerType", &ObjAnimTrigger::triggerType)
    .Field("trigger", &ObjAnimTrigger::trigger)
    .Field("onOff", &ObjAnimTrigger::onOff)
    .Field("floatVal", &ObjAnimTrigger::floatVal)
    .Operation("AnimTriggerHappen", &ObjAnimTrigger::AnimTriggerHappen);
