#pragma once
#include "src/core/GameStateMachineUser.h"

namespace Zub::UI {

// The level's start screen: play starts with the first touch or key, and the screen goes away.
class Tutorial : public Core::GameStateMachineUser {
public:
    void Update() override;
};

}  // namespace Zub::UI
