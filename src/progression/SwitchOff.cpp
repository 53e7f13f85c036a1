/*
 * Compares the state passed on by each hook in the header with the one chosen for this object and
 * deactivates the object on a match; nothing here activates it again.
 */
#include "src/progression/SwitchOff.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Zub {

void SwitchOff::OffOn(GameState state) {
    if (state == _on) GameObject().SetActive(false);
}

}  // namespace Zub

using Zub::SwitchOff;

ENGINE_REGISTER_ENUM(Zub::SwitchOff::GameState, {"Running", SwitchOff::GameState::Running},
                     {"Win", SwitchOff::GameState::Win}, {"Lose", SwitchOff::GameState::Lose},
                     {"GameFinish", SwitchOff::GameState::GameFinish});
ENGINE_REGISTER_COMPONENT(Zub::SwitchOff, Zub::Core::GameStateMachineUser).Field("_on", &SwitchOff::_on);
