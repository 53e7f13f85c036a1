#pragma once
#include "src/ai/Unit.h"
#include "src/gameplay/OnceObjectInteractor.h"

namespace Zub {

// The level's finish: the first player to reach it wins the level.
class Finish : public OnceObjectInteractor<Player> {
public:
    // Switched on at the win; optional.
    Engine::Ref<Engine::SceneObject> _activateOnWin;

protected:
    void OnInteract(Player& player) override;
};

}  // namespace Zub
