/*
 * Settles in Awake whether one or two people play, and rewires the opponent, sticks and result
 * windows for two. Nothing here turns that rewiring back: TogglePlayers stores the other choice
 * and reloads the scene, so the next Awake starts from the scene's original state.
 */
#include "src/match/TwoPlayerMode.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/persist/StoredSettings.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/progression/GameFinishWindowsSwitcher.h"

namespace {
void Retitle(Engine::SceneObject* window, const char* title) {
    if (!window) return;
    // Passing true includes inactive children, which matters because the result windows are kept
    // off until there is a result.
    for (Engine::Text* text : window->GetComponentsInChildren<Engine::Text>(true))
        if (text->GameObject().Name() == "Title") text->text = title;
}
}  // namespace

int TwoPlayerMode::StoredPlayers() {
    // Anything but 2 reads as one player, so a stored 0 or 7 gives 1.
    return Engine::Application::Current().Settings().GetInt(kPlayersKey, 1) == 2 ? 2 : 1;
}

void TwoPlayerMode::StorePlayers(int players) {
    Engine::Application::Current().Settings().SetInt(kPlayersKey, players == 2 ? 2 : 1);
}

void TwoPlayerMode::Awake() {
    // A `players` of 2 wins over a stored 1, while 0 or an out-of-range 5 falls back to the stored
    // choice.
    twoPlayers_ = (players == 1 || players == 2 ? players : StoredPlayers()) == 2;
    if (Engine::Text* label = modeButtonLabel.Get()) label->text = twoPlayers_ ? "1 PLAYER" : "2 PLAYERS";
    for (auto& o : twoPlayerOnly)
        if (Engine::SceneObject* obj = o.Get()) obj->SetActive(twoPlayers_);
    if (twoPlayers_) ApplyTwoPlayers();
}

void TwoPlayerMode::ApplyTwoPlayers() {
    if (RandomAnimAttackPlayer* ai = opponent.Get()) {
        // Disabling the component does not block direct calls such as StrugglingOn; without an
        // animator they no longer reach the hand.
        ai->EnemyHandAnim = {};
        ai->SetEnabled(false);
        if (EventDelayedTask* task = ai->eventDelayedTaskAnim.Get()) task->SetEnabled(false);
    }
    // With no replacement assigned the hand keeps the controller it has.
    if (Engine::Animator* hand = opponentHand.Get(); hand && steeredHand)
        hand->SetController(steeredHand.Get());
    if (JoystickOnUiTolvar* left = leftStick.Get()) left->touchAreaX = {0, 0.5f};
    if (JoystickOnUiTolvar* right = rightStick.Get()) {
        right->touchAreaX = {0.5f, 1};
        right->arrowKeys = true;
    }
    if (Zub::GameFinishWindowsSwitcher* windows = finishWindows.Get()) {
        Retitle(windows->_winWindow.Get(), kLeftWins);
        Retitle(windows->_loseWindow.Get(), kRightWins);
    }
    // These are only ever switched off, so in one-player mode they keep the state the scene gave
    // them.
    for (auto& o : singlePlayerOnly)
        if (Engine::SceneObject* obj = o.Get()) obj->SetActive(false);
}

void TwoPlayerMode::TogglePlayers() {
    // The choice flips the mode in effect, and it must be stored before the reload because the new
    // Awake reads it.
    StorePlayers(twoPlayers_ ? 1 : 2);
    if (auto* loader = Zub::Core::CommonGameplayFacade::_sceneLoader()) loader->ReloadCurrentScene();
}

ENGINE_REGISTER_COMPONENT(TwoPlayerMode, Engine::Behaviour)
    .Field("players", &TwoPlayerMode::players)
    .Field("opponent", &TwoPlayerMode::opponent)
    .Field("opponentHand", &TwoPlayerMode::opponentHand)
    .Field("steeredHand", &TwoPlayerMode::steeredHand)
    .Field("leftStick", &TwoPlayerMode::leftStick)
    .Field("rightStick", &TwoPlayerMode::rightStick)
    .Field("twoPlayerOnly", &TwoPlayerMode::twoPlayerOnly)
    .Field("finishWindows", &TwoPlayerMode::finishWindows)
    .Field("singlePlayerOnly", &TwoPlayerMode::singlePlayerOnly)
    .Field("modeButtonLabel", &TwoPlayerMode::modeButtonLabel)
    .Operation("TogglePlayers", &TwoPlayerMode::TogglePlayers);
