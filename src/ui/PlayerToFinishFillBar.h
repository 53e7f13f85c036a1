#pragma once
#include "src/ai/Unit.h"
#include "src/gameplay/Finish.h"
#include "src/ui/FillBarBase.h"

namespace Zub::UI {

// How far the player has come from where it started toward the finish, along the world z.
class PlayerToFinishFillBar : public FillBarBase {
public:
    void Start() override;
    float Calculate() override;

private:
    Engine::Ref<Player> _player;
    Engine::Ref<Finish> _finish;
    float _startZ = 0;
};

}  // namespace Zub::UI
