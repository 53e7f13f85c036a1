#pragma once
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "src/core/GameStateMachineUser.h"

class EnemyFightSystem;

namespace Zub {

// The player's thumb sweats and the phone keeps buzzing while a pin countdown runs; both stop
// with the countdown, and neither comes back once the match is won.
class OnCountdownFingerEffects : public Core::GameStateMachineUser {
public:
    Engine::Ref<Engine::SceneObject> _sweating;
    bool _doHaptics = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameWin() override;
    void OnGameLose() override;

    void Show();
    void Hide();

private:
    static bool MatchWon();

    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Event<>::Id started_ = 0, finished_ = 0;
};

}  // namespace Zub
