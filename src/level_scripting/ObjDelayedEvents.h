#pragma once
#include "engine/core/Component.h"
#include "engine/data/EventList.h"

// After a delay, calls its list; each call starts a wait of its own.
class ObjDelayedEvents : public Engine::Behaviour {
public:
    Engine::EventList events;

    void EventTriggerHappen(float delay);
};
