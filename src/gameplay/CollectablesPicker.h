#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Zub::Gameplay {

// Picks up every collectable that enters its trigger volume.
class CollectablesPicker : public Engine::Behaviour {
public:
    // With the picker's own object.
    Engine::Event<Engine::SceneObject*> Picked;

    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Zub::Gameplay
