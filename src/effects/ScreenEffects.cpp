/*
 * Keeps hold of the particle system on its own object and removes that object when the game
 * finishes.
 */
#include "src/effects/ScreenEffects.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"

namespace Zub {

void SpeedWindEffect::Start() { _particleSystem = GetComponent<Engine::ParticleSystem>(); }

// Destroys the whole object, so other components and children on it go too.
void SpeedWindEffect::OnGameFinish() { Engine::Destroy(&GameObject()); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SpeedWindEffect, Zub::Core::GameStateMachineUser)
    .Field("_defaultRateOverTime", &Zub::SpeedWindEffect::_defaultRateOverTime);
