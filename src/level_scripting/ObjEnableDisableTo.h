#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

// After a delay, shows one object and then hides another.
class ObjEnableDisableTo : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> objToEnable;
    Engine::Ref<Engine::SceneObject> objToDisable;

    void ObjEnableDisableHappen(float delay);
};
