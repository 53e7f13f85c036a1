/*
 * Invokes the event list at the end of a wait; the lambda holds only `this`, so the list is read
 * then, not at the call.
 */
#include "src/level_scripting/ObjDelayedEvents.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjDelayedEvents::EventTriggerHappen(float delay) {
    Scripting::AfterDelay(*this, delay, [this] { events.Invoke(); });
}

ENGINE_REGISTER_COMPONENT(ObjDelayedEvents, Engine::Behaviour)
    .Field("events", &ObjDelayedEvents::events)
    .Operation("EventTriggerHappen", &ObjDelayedEvents::EventTriggerHappen);
