/*
 * Answers a player's interaction by pushing a new WinState onto the scene's GameStateMachine and
 * then switching on the optional object; either step is skipped by itself when its target is
 * absent.
 */
#include "src/gameplay/Finish.h"

#include <memory>

#include "engine/data/Register.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void Finish::OnInteract(Player&) {
    if (Core::GameStateMachine* machine = Utilities::LazySugar::FindLazy<Core::GameStateMachine>(GetScene()))
        machine->Push(std::make_shared<Core::WinState>());
    if (Engine::SceneObject* o = _activateOnWin.Get()) o->SetActive(true);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::Finish, Zub::OnceObjectInteractorBase)
    .Field("_activateOnWin", &Zub::Finish::_activateOnWin);
