#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"

// After a delay, puts an object exactly on a reference's world pose, with calls before and after.
// Both objects must be set when the operation is called, or no wait starts.
class ObjSnapToRefGo : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToTransition;
    Engine::Ref<Engine::SceneObject> refGo;
    Engine::EventList eventsBeforeSnap;
    Engine::EventList eventsAfterSnap;

    void SnapHappen(float delay);
};
