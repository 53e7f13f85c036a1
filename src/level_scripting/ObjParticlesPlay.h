#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

// After a delay, plays, stops or pauses each of its effects in order.
class ObjParticlesPlay : public Engine::Behaviour {
public:
    enum class ParticleOperationMode { Start = 0, Stop = 1, Pause = 2 };

    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;
    ParticleOperationMode particleOperationMode = ParticleOperationMode::Start;

    void ParticlePlayHappen(float delay);
};
