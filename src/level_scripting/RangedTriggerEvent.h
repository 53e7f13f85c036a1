#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"

// Calls its list once, the first frame a target comes within `range` of this object.
class RangedTriggerEvent : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> targetObj;
    float range = 0.5f;
    bool triggered = false;
    Engine::EventList eventtotrigger;

    void TargetNearOfNotToTrigger();
    void Update() override {
        if (!triggered) TargetNearOfNotToTrigger();
    }
};
