#pragma once
#include "engine/core/SceneObject.h"
#include "src/gameplay/Collectable.h"

namespace Zub::Gameplay {

// Adds its cost to the saved money when picked.
class Coin : public Collectable {
public:
    Coin() { _lifeTimeAfterPick = 1; }

    int _cost = 1;
    // Switched on when picked; optional.
    Engine::Ref<Engine::SceneObject> _pickEffect;

protected:
    void OnPick(Engine::SceneObject* owner) override;
};

}  // namespace Zub::Gameplay
