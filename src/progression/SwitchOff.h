#pragma once
#include <cstdint>

#include "src/core/GameStateMachineUser.h"

namespace Zub {

// Deactivates its own object at once when the chosen state comes. A draw counts only as the
// end of the game.
class SwitchOff : public Core::GameStateMachineUser {
public:
    enum class GameState : int32_t { Running = 0, Win = 1, Lose = 2, GameFinish = 3 };

    GameState _on = GameState::Running;

    void OnGameRun() override { OffOn(GameState::Running); }
    void OnGameWin() override { OffOn(GameState::Win); }
    void OnGameLose() override { OffOn(GameState::Lose); }
    void OnGameFinish() override { OffOn(GameState::GameFinish); }

private:
    void OffOn(GameState state);
};

}  // namespace Zub
