#pragma once
#include "engine/core/SceneObject.h"
#include "src/core/GameStateMachineUser.h"

namespace Zub {

// Opens the win or the lose window a moment after the result (real time); a draw opens neither.
class GameFinishWindowsSwitcher : public Core::GameStateMachineUser {
public:
    Engine::Ref<Engine::SceneObject> _winWindow;
    Engine::Ref<Engine::SceneObject> _loseWindow;

    // Replaces the standard handlers with the two openers.
    void OnEnable() override;
};

}  // namespace Zub
