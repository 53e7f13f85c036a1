#pragma once
#include <random>
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "src/core/GameStateMachineUser.h"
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

// A wind of speed lines that goes away with the game's end.
class SpeedWindEffect : public Core::GameStateMachineUser {
public:
    float _defaultRateOverTime = 10;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;

    void Start() override;
    void OnGameFinish() override;
};

}  // namespace Zub
