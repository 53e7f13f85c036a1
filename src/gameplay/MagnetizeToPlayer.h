#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace Zub::Gameplay {

// Pulls its object toward the player, a little faster every frame, from the first contact on.
class MagnetizeToPlayer : public Engine::Behaviour {
public:
    // Units per frame when the pull starts.
    float magnetStartForce = 0.1f;
    // Applied to the step every frame.
    float magnetForceIncrease = 1.01f;

    void StartMagnetize() { _magnetForceFactor = magnetStartForce; }
    bool IsPulling() const { return _magnetForceFactor != 0; }
    Engine::Vector3 LastStep() const { return _magnetForce; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::Transform> _player;
    Engine::Vector3 _magnetForce;
    float _magnetForceFactor = 0;
};

}  // namespace Zub::Gameplay
