/*
 * Offers test shortcuts as keys and as registered operations. Update maps the keys to the same
 * methods the operations call. Each method asks CommonGameplayFacade for its target at the moment
 * of the call and does nothing when there is none, so no reference is held between calls.
 */
#include "src/tools/CheatConsole.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/AppOf.h"

namespace Zub {

using Core::CommonGameplayFacade;

void CheatConsole::Update() {
    const Engine::Input& input = Zub::Utilities::AppOf(*this).GetInput();
    // The two keys are tested separately; pressed in the same frame, the win is pushed before the
    // reload is asked for.
    if (input.GetKeyDown(Engine::KeyCode::Space)) PushWin();
    if (input.GetKeyDown(Engine::KeyCode::R)) ReloadLevel();
}

// Writes what _money holds at the time, so the field has to be set before the operation runs; left
// at its default, it sets the money to 0.
void CheatConsole::SetMoney() {
    if (auto* db = CommonGameplayFacade::_db()) db->Money.SetValue(_money);
}

void CheatConsole::LevelsPassed() {
    if (auto* db = CommonGameplayFacade::_db()) db->PassedLevels.SetValue(_levelsPassed);
}

void CheatConsole::PushWin() {
    if (auto* machine = CommonGameplayFacade::_stateMachine())
        machine->Push(std::make_shared<Core::WinState>());
}

void CheatConsole::PushLose() {
    if (auto* machine = CommonGameplayFacade::_stateMachine())
        machine->Push(std::make_shared<Core::LoseState>());
}

// Without a scene loader nothing happens here, whereas the console's reload command then falls
// back to the application.
void CheatConsole::ReloadLevel() {
    if (auto* loader = CommonGameplayFacade::_sceneLoader()) loader->ReloadCurrentScene();
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::CheatConsole, Zub::Core::SmartScript)
    .Field("_money", &Zub::CheatConsole::_money)
    .Field("_levelsPassed", &Zub::CheatConsole::_levelsPassed)
    .Operation("SetMoney", &Zub::CheatConsole::SetMoney)
    .Operation("LevelsPassed", &Zub::CheatConsole::LevelsPassed)
    .Operation("PushWin", &Zub::CheatConsole::PushWin)
    .Operation("PushLose", &Zub::CheatConsole::PushLose)
    .Operation("ReloadLevel", &Zub::CheatConsole::ReloadLevel);
