#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

// After a delay, puts an object under a new parent where it stands, then plays an effect.
class ObjMakeParentChild : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> obj;
    Engine::Ref<Engine::SceneObject> parent;
    Engine::Ref<Engine::ParticleSystem> particle;

    void ParentChildHappen(float delay);
};
