#pragma once
#include <vector>

#include "engine/core/SceneObject.h"
#include "src/core/GameStateMachineUser.h"

namespace Zub {

// Switches scene objects on (or off) after a real-time delay when the game runs or ends. An
// object carrying a Window uses the window's own open delay instead.
class SetActivityOnGameState : public Core::GameStateMachineUser {
public:
    using Objects = std::vector<Engine::Ref<Engine::SceneObject>>;

    bool _toggleToActive = true;
    float _delay = 0;
    Objects _onRunning;
    Objects _onWin;
    Objects _onDraw;
    Objects _onLose;
    Objects _onGameFinish;

    void OnGameRun() override { Switch(_onRunning); }
    void OnGameWin() override { Switch(_onWin); }
    void OnGameDraw() override { Switch(_onDraw); }
    void OnGameLose() override { Switch(_onLose); }
    void OnGameFinish() override { Switch(_onGameFinish); }

private:
    void Switch(const Objects& objects) const;
};

}  // namespace Zub
