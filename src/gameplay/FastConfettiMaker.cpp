/*
 * Spawns pooled effects at random points around the object, in a routine that Start launches after
 * seeding the generator. Each pass checks the enabled state, spawns through the scene's PoolHub if
 * there is one, then waits.
 */
#include "src/gameplay/FastConfettiMaker.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/gameplay/PoolHub.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void FastConfettiMaker::Start() {
    _scatter.seed(static_cast<unsigned>(_seed));
    Engine::StartRoutine(*this, SpawnLoop(), Engine::RoutineStop::OnDestroy);
}

Engine::Vector3 FastConfettiMaker::Offset() {
    // The range must not be negative, since the distribution needs its lower bound first; with 1,
    // each axis falls between -1 and 1.
    std::uniform_real_distribution<float> d(-_spawnRange, _spawnRange);
    const float x = d(_scatter), y = d(_scatter);
    return {x, y, d(_scatter)};
}

Engine::Routine FastConfettiMaker::SpawnLoop() {
    const Engine::Ref<PoolHub> hub = Utilities::LazySugar::FindLazy<PoolHub>(GetScene());
    while (true) {
        // Tested once per pass, so switching off and on again within one wait goes unnoticed.
        if (!Enabled()) co_return;
        if (PoolHub* h = hub.Get()) h->Spawn(vfx.Get(), GetTransform().Position() + Offset());
        // A zero delay would spin within one frame.
        if (_spawnDelay > 0)
            co_await Engine::Seconds(_spawnDelay);
        else
            co_await Engine::NextFrame();
    }
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::FastConfettiMaker, Zub::Core::SmartScript)
    .Field("vfx", &Zub::FastConfettiMaker::vfx)
    .Field("_spawnDelay", &Zub::FastConfettiMaker::_spawnDelay)
    .Field("_spawnRange", &Zub::FastConfettiMaker::_spawnRange)
    .Field("_seed", &Zub::FastConfettiMaker::_seed);
