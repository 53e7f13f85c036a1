/*
 * Shows a sweating effect and pulses the vibration while the referee counts down. The effect
 * follows the referee's start and finish events, joined in OnEnable and left in OnDisable, while
 * the vibration polls the counting flag in Update. A won match blocks both, and a win or a loss
 * takes the effect down.
 */
#include "src/match/OnCountdownFingerEffects.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/effects/DHaptic.h"
#include "src/match/EnemyFightSystem.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void OnCountdownFingerEffects::OnEnable() {
    GameStateMachineUser::OnEnable();
    // Kept so that OnDisable leaves the same referee that was joined here, even if the facade
    // returns another by then.
    referee_ = Core::CommonGameplayFacade::_enemyFightSystem();
    EnemyFightSystem* referee = referee_.Get();
    if (!referee) return;
    started_ = referee->CountdownStarted.Subscribe([this] { Show(); });
    finished_ = referee->CountdownFinished.Subscribe([this] { Hide(); });
}

void OnCountdownFingerEffects::OnDisable() {
    GameStateMachineUser::OnDisable();
    if (EnemyFightSystem* referee = referee_.Get()) {
        referee->CountdownStarted.Unsubscribe(started_);
        referee->CountdownFinished.Unsubscribe(finished_);
    }
    referee_.Reset();
}

bool OnCountdownFingerEffects::MatchWon() {
    const Core::GameStateMachine* machine = Core::CommonGameplayFacade::ExistingStateMachine();
    // Having no state machine counts as not won, so the effects still work without one.
    return machine && machine->WasWin();
}

void OnCountdownFingerEffects::Update() {
    if (!_doHaptics || MatchWon()) return;
    const EnemyFightSystem* referee = Core::CommonGameplayFacade::_enemyFightSystem();
    // Every frame: the shared gap of the vibration turns this into a steady pulse.
    if (referee && referee->counting) DHaptic::HapticMedium();
}

void OnCountdownFingerEffects::OnGameWin() { Hide(); }

void OnCountdownFingerEffects::OnGameLose() { Hide(); }

void OnCountdownFingerEffects::Show() {
    // If a countdown starts after the win, this test keeps the effect from coming back once
    // OnGameWin has hidden it.
    if (!MatchWon()) Utilities::GameplaySugar::On(_sweating.Get());
}

void OnCountdownFingerEffects::Hide() { Utilities::GameplaySugar::Off(_sweating.Get()); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::OnCountdownFingerEffects, Zub::Core::GameStateMachineUser)
    .Field("_sweating", &Zub::OnCountdownFingerEffects::_sweating)
    .Field("_doHaptics", &Zub::OnCountdownFingerEffects::_doHaptics)
    .Operation("Show", &Zub::OnCountdownFingerEffects::Show)
    .Operation("Hide", &Zub::OnCountdownFingerEffects::Hide);
