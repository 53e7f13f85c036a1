/*
 * Turns lists of scene objects on or off as the game changes state. Each state callback hands its
 * own list to Switch, which picks a delay per object; the direction is one setting shared by all
 * the lists.
 */
#include "src/ui/SetActivityOnGameState.h"

#include "engine/data/Register.h"
#include "src/ui/Window.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void SetActivityOnGameState::Switch(const Objects& objects) const {
    using Utilities::GameplaySugar;
    if (Utilities::EnumerableSugar::IsNullOrEmpty(objects)) return;
    for (const auto& ref : objects) {
        Engine::SceneObject* o = ref.Get();
        // An empty reference is skipped so that the rest of the list still switches.
        if (!o) continue;
        const Window* window = o->GetComponent<Window>();
        // A window's delay replaces the common one, for switching off too: with a _delay of 2 and
        // an OpenDelay of 0.5, the object gets 0.5.
        const float delay = window ? window->OpenDelay() : _delay;
        if (_toggleToActive) {
            GameplaySugar::On(o, delay);
        } else {
            GameplaySugar::Off(o, delay);
        }
    }
}

}  // namespace Zub

using Zub::SetActivityOnGameState;

ENGINE_REGISTER_COMPONENT(Zub::SetActivityOnGameState, Zub::Core::GameStateMachineUser)
    .Field("_toggleToActive", &SetActivityOnGameState::_toggleToActive)
    .Field("_delay", &SetActivityOnGameState::_delay)
    .Field("_onRunning", &SetActivityOnGameState::_onRunning)
    .Field("_onWin", &SetActivityOnGameState::_onWin)
    .Field("_onDraw", &SetActivityOnGameState::_onDraw)
    .Field("_onLose", &SetActivityOnGameState::_onLose)
    .Field("_onGameFinish", &SetActivityOnGameState::_onGameFinish);
