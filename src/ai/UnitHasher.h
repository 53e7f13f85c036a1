#pragma once
#include <vector>

#include "src/ai/Unit.h"
#include "src/core/GameStateMachineUser.h"
#include "src/utilities/ILazy.h"

namespace Zub {

// The scene's enemies in one list, refreshed every frame, so that agents need not search.
class UnitHasher : public Core::GameStateMachineUser, public Utilities::ILazy {
public:
    // Enemies destroyed since the last refresh are left out when read.
    std::vector<Enemy*> Enemies() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Refresh();
    std::vector<Engine::Ref<Enemy>> _enemies;
};

}  // namespace Zub
