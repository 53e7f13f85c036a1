#pragma once
#include <string>

#include "engine/data/AssetDatabase.h"

namespace Zub {

// One kind of pooled thing: its template (whose root carries a PoolMember), how many copies to
// make up front and per refill, and how long a handed-out copy stays out.
class PoolType : public Engine::Asset {
public:
    std::string poolName;
    Engine::Ref<Engine::Prefab> prefab;
    int size = 0;
    // Copies added when a spawn finds the pool empty; 0 or less never grows.
    int sizeUp = 10;
    // Seconds of real time until a spawned copy comes back; 0 or less keeps it out for good.
    float lifetime = 0;
};

}  // namespace Zub
