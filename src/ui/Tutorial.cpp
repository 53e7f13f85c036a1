/*
 * Checks input every frame and, on a key or the main mouse button, starts play and removes its own
 * object.
 */
#include "src/ui/Tutorial.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/AppOf.h"

namespace Zub::UI {

void Tutorial::Update() {
    const Engine::Input& input = Zub::Utilities::AppOf(*this).GetInput();
    if (!input.AnyKey() && !input.GetMouseButton(0)) return;
    // Without a state machine there is nothing to push to, but the screen still goes away.
    if (Core::GameStateMachine* machine = Core::CommonGameplayFacade::_stateMachine())
        machine->Push(std::make_shared<Core::RunningState>());
    Engine::Destroy(&GameObject());
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::Tutorial, Zub::Core::GameStateMachineUser);
