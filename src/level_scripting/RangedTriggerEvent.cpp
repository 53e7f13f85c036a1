/*
 * Measures the distance to a target and invokes the list when it is near enough. Update stops
 * asking once `triggered` is set, but the operation does not test it, so a direct call can invoke
 * the list again.
 */
#include "src/level_scripting/RangedTriggerEvent.h"

#include "engine/data/Register.h"

void RangedTriggerEvent::TargetNearOfNotToTrigger() {
    Engine::SceneObject* target = targetObj.Get();
    if (!target) return;
    // The boundary counts as near: with the default range, a distance of exactly 0.5 triggers.
    if (Engine::Vector3::Distance(GetTransform().Position(), target->GetTransform().Position()) > range)
        return;
    eventtotrigger.Invoke();
    triggered = true;
}

ENGINE_REGISTER_COMPONENT(RangedTriggerEvent, Engine::Behaviour)
    .Field("targetObj", &RangedTriggerEvent::targetObj)
    .Field("range", &RangedTriggerEvent::range)
    .Field("triggered", &RangedTriggerEvent::triggered)
    .Field("eventtotrigger", &RangedTriggerEvent::eventtotrigger)
    .Operation("TargetNearOfNotToTrigger", &RangedTriggerEvent::TargetNearOfNotToTrigger);
