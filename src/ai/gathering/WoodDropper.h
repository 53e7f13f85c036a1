#pragma once
#include "engine/core/Component.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

// Leaves a new pile where a fleeing gatherer drops its load.
class WoodDropper : public Engine::Behaviour {
public:
    // A template carrying a GatherableResource.
    Engine::Ref<Engine::Prefab> _prefab;

    void Drop(int gathered, Engine::Vector3 position);
};
