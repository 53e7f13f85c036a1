#pragma once
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"
#include "src/gameplay/PoolType.h"

namespace Zub::Gameplay {

// One kind of coin stream: where the coins show up and what each one pays.
class FlyingUISpawnSettings : public Engine::Asset {
public:
    // The pooled coin; only the spawner's default settings are asked for it.
    Engine::Ref<PoolType> prefab;
    // Random scatter of the start: a range drawn for x and for y, each to either side.
    Engine::Vector2 amplitude{0, 0};
    Engine::Vector3 swift{0, 0, 0};
    int moneyAddPerEach = 1;
    bool needMoneyChange = false;
    // The coins rise instead of flying to the money bar.
    bool isRainAnimation = false;
};

}  // namespace Zub::Gameplay
