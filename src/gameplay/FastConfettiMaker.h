#pragma once
#include <random>

#include "engine/routine/Routine.h"
#include "src/core/SmartScript.h"
#include "src/gameplay/PoolType.h"

namespace Zub {

// Keeps throwing pooled confetti around its object while it is enabled; once found disabled it
// stops for good.
class FastConfettiMaker : public Core::SmartScript {
public:
    Engine::Ref<PoolType> vfx;
    float _spawnDelay = 0.2f;
    float _spawnRange = 1;
    // Scatter comes from a generator of its own: decoration must not shift the draws that decide
    // the game (a seeded match plays the same with or without confetti).
    int _seed = 1;

    void Start() override;

private:
    Engine::Routine SpawnLoop();
    Engine::Vector3 Offset();
    std::mt19937 _scatter;
};

}  // namespace Zub
