#pragma once
#include "engine/core/Component.h"
#include "src/gameplay/ICollectable.h"

namespace Zub::Gameplay {

// A pick-up taken once, then removed after a short delay.
class Collectable : public Engine::Behaviour, public ICollectable {
public:
    static constexpr const char* kAlreadyPicked = "Already picked!";

    // Seconds before the picked item is removed; below 0 it stays.
    float _lifeTimeAfterPick = 1;

    bool IsPicked() const override { return _isPicked; }
    void Pick(Engine::SceneObject* owner) override;

protected:
    virtual void OnPick(Engine::SceneObject* owner) = 0;

private:
    bool _isPicked = false;
};

}  // namespace Zub::Gameplay
