#pragma once
#include "src/core/GameStateMachineUser.h"

namespace Zub {

// Runs its object straight ahead until the level is lost.
class PlayerMovement : public Core::GameStateMachineUser {
public:
    // World units per second.
    float _speed = 0;
    bool _canMove = true;

    // For scene-configured calls (a stop line, a cut scene).
    void SetCanMove(bool canMove) { _canMove = canMove; }

    void Update() override;
    void OnGameLose() override { _canMove = false; }
};

}  // namespace Zub
