/*
 * Connects a script's game-state handlers to the scene's state machine. OnEnable subscribes them
 * through BindCallbacks, and in optimized mode OnDisable removes them again by owner object.
 */
#include "src/core/GameStateMachineUser.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

void GameStateMachineUser::Subscribe(const std::function<void(GameStateMachine&)>& subscribe) {
    // With runtime creation switched off a scene may have no machine: then nothing is heard.
    if (GameStateMachine* m = CommonGameplayFacade::_stateMachine()) subscribe(*m);
}

void GameStateMachineUser::OnEnable() { BindCallbacks(); }

// In the default mode this returns early, because RemoveSubscriber acts in optimized mode only.
void GameStateMachineUser::OnDisable() {
    if (!CoreSettings::Current().stateMachineOptimizedMode) return;
    // Never creates a machine: this also runs while the scene is torn down.
    if (GameStateMachine* m = CommonGameplayFacade::ExistingStateMachine())
        m->RemoveSubscriber(&GameObject());
}

void GameStateMachineUser::BindCallbacks() {
    // The owner is the key for RemoveSubscriber; the last argument is the target, which lets the
    // machine skip these callbacks once this script is destroyed, although they capture a raw
    // pointer to it.
    Subscribe([this](GameStateMachine& m) {
        Engine::SceneObject* owner = &GameObject();
        m.On<RunningState>([this] { OnGameRun(); }, owner, this);
        m.On<PauseState>([this] { OnGamePause(); }, owner, this);
        m.On<WinState>([this] { OnGameWin(); }, owner, this);
        m.On<DrawState>([this] { OnGameDraw(); }, owner, this);
        m.On<LoseState>([this] { OnGameLose(); }, owner, this);
        m.On<SceneLoading>([this] { OnPostgame(); }, owner, this);
        // Subscribed after the specific handlers, so a pushed WinState has OnGameWin listed ahead
        // of OnGameFinish.
        m.On<WinState, LoseState>([this] { OnGameFinish(); }, owner, this);
        m.On<DrawState>([this] { OnGameFinish(); }, owner, this);
        m.On<CustomStateA>([this] { OnCustomStateA(); }, owner, this);
        m.On<CustomStateB>([this] { OnCustomStateB(); }, owner, this);
        m.On<CustomStateC>([this] { OnCustomStateC(); }, owner, this);
    });
}

}  // namespace Zub::Core

ENGINE_REGISTER_TYPE(Zub::Core::GameStateMachineUser, Zub::Core::SmartScript);
