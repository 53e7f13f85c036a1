#include "src/effects/ScreenEffects.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Register.h"
#include "src/gameplay/PoolHub.h"
#include "src/utilities/DMath.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void FastConfettiMaker::Start() { Engine::StartRoutine(*this, SpawnLoop(), Engine::RoutineStop::OnDestroy); }

Engine::Routine FastConfettiMaker::SpawnLoop() {
    PoolHub* hub = Utilities::LazySugar::FindLazy<PoolHub>();
    Engine::Ref<PoolHub> hubRef = hub;
    while (true) {
        if (!Enabled()) co_return;
        if (PoolHub* h = hubRef.Get())
            h->Spawn(vfx.Get(), GetTransform().Position() + Utilities::DMath::RandomPointInsideBox(_spawnRange));
        // A zero delay would spin within one frame.
        if (_spawnDelay > 0) co_await Engine::Seconds(_spawnDelay);
        else co_await Engine::NextFrame();
    }
}

void SpeedWindEffect::Start() { _particleSystem = GetComponent<Engine::ParticleSystem>(); }

void SpeedWindEffect::OnGameFinish() { Engine::Destroy(&GameObject()); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::FastConfettiMaker, Zub::Core::SmartScript)
    .Field("vfx", &Zub::FastConfettiMaker::vfx)
    .Field("_spawnDelay", &Zub::FastConfettiMaker::_spawnDelay)
    .Field("_spawnRange", &Zub::FastConfettiMaker::_spawnRange);
ENGINE_REGISTER_COMPONENT(Zub::SpeedWindEffect, Zub::Core::GameStateMachineUser)
    .Field("_defaultRateOverTime", &Zub::SpeedWindEffect::_defaultRateOverTime);
