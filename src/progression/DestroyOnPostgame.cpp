/*
 * Schedules the whole object, not just this component, for destruction `_delay` seconds after a
 * win or loss.
 */
#include "src/progression/DestroyOnPostgame.h"

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"

namespace Zub {

void DestroyOnPostgame::DestroySelf() { Engine::Destroy(&GameObject(), _delay); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::DestroyOnPostgame, Zub::Core::GameStateMachineUser)
    .Field("_delay", &Zub::DestroyOnPostgame::_delay);
