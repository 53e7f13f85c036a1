#pragma once
#include "engine/render/ParticleSystem.h"
#include "src/core/GameStateMachineUser.h"

namespace Zub {

// A wind of speed lines that goes away with the game's end.
class SpeedWindEffect : public Core::GameStateMachineUser {
public:
    float _defaultRateOverTime = 10;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;

    void Start() override;
    void OnGameFinish() override;
};

}  // namespace Zub
