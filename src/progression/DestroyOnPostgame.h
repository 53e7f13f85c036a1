#pragma once
#include "src/core/GameStateMachineUser.h"

namespace Zub {

// Removes its object a moment (game time) after a win or a loss; a draw and a scene change
// leave it.
class DestroyOnPostgame : public Core::GameStateMachineUser {
public:
    float _delay = 0;

    void OnGameWin() override { DestroySelf(); }
    void OnGameLose() override { DestroySelf(); }

private:
    void DestroySelf();
};

}  // namespace Zub
