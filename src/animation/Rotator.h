#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "src/utilities/Axis.h"

namespace Zub::Common {

// Spins its object about one of its axes at a fixed or drawn speed (degrees per second),
// optionally through its rigid body so that the physics sees a move rather than a teleport.
class Rotator : public Engine::Behaviour {
public:
    Engine::Vector2 _speed{0, 0};
    float speed = 0;
    bool _randomizeSign = false;
    bool _isLocal = false;
    Axis _axis = Axis::Z;
    UpdateType _updateType = UpdateType::Update;
    bool _useRigidbody = false;
    float speedFactor = 1;
    bool isRandom = false;
    Engine::Vector3 _torqueVector;

    float CalculatedSpeed() const { return calculatedSpeed_; }
    void RecalculateSpeed();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Turn(float dt);
    Engine::Ref<Engine::Rigidbody> body_;
    float calculatedSpeed_ = 0;
};

}  // namespace Zub::Common
