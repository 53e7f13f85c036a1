#pragma once
#include "src/gameplay/Collectable.h"

namespace Zub {

// Heals the object that picks it up.
class InstantCureBonus : public Gameplay::Collectable {
public:
    InstantCureBonus() { _lifeTimeAfterPick = 1; }

    float _healPoints = 0;

protected:
    // The picker must carry a Health.
    void OnPick(Engine::SceneObject* owner) override;
};

}  // namespace Zub
