/*
 * Turns an object a little on each tick, by an axis and a speed settled in Awake. The three update
 * callbacks all lead to Turn, but only the one matching _updateType acts, with the time step that
 * belongs to it.
 */
#include "src/animation/Rotator.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::Common {

namespace {
Engine::Vector3 UnitOf(Axis a) {
    switch (a) {
        case Axis::X:
            return Engine::Vector3::Right();
        case Axis::Y:
            return Engine::Vector3::Up();
        // Z and any value outside the enum end up here.
        default:
            return Engine::Vector3::Forward();
    }
}
}  // namespace

void Rotator::Awake() {
    body_ = GetComponent<Engine::Rigidbody>();
    RecalculateSpeed();
    // The axis is read once, so changing _axis later has no effect on the spin.
    _torqueVector = UnitOf(_axis);
}

void Rotator::RecalculateSpeed() {
    // A fixed speed is passed as a range with equal ends, so both cases share one draw.
    const Engine::Vector2 range = isRandom ? _speed : Engine::Vector2{speed, speed};
    calculatedSpeed_ = Utilities::DMath::RandomFloat(range);
    // With a speed of 90 the result is 90 or -90.
    if (_randomizeSign) calculatedSpeed_ *= static_cast<float>(Utilities::DMath::RandomSign());
}

void Rotator::Update() {
    if (_updateType == UpdateType::Update) Turn(Zub::Utilities::AppOf(*this).DeltaTime());
}
void Rotator::FixedUpdate() {
    if (_updateType == UpdateType::FixedUpdate) Turn(Zub::Utilities::AppOf(*this).FixedDeltaTime());
}
void Rotator::LateUpdate() {
    if (_updateType == UpdateType::LateUpdate) Turn(Zub::Utilities::AppOf(*this).DeltaTime());
}

void Rotator::Turn(float dt) {
    // At speed 90, factor 1 and a step of 0.02 seconds this is 1.8 degrees. The factor is read on
    // each call, so it can change the spin while running.
    const Engine::Vector3 angles = _torqueVector * (calculatedSpeed_ * speedFactor * dt);
    Engine::Transform& t = GetTransform();
    // In this mode the transform is not touched, even when Awake found no body.
    if (_useRigidbody) {
        if (Engine::Rigidbody* rb = body_.Get())
            rb->MoveRotation(rb->Rotation() * Engine::Quaternion::Euler(angles));
    } else if (_isLocal) {
        t.SetEulerAngles(t.EulerAngles() + angles);
    } else {
        t.Rotate(angles, Engine::Space::Self);
    }
}

}  // namespace Zub::Common

ENGINE_REGISTER_COMPONENT(Zub::Common::Rotator, Engine::Behaviour)
    .Field("_speed", &Zub::Common::Rotator::_speed)
    .Field("speed", &Zub::Common::Rotator::speed)
    .Field("_randomizeSign", &Zub::Common::Rotator::_randomizeSign)
    .Field("_isLocal", &Zub::Common::Rotator::_isLocal)
    .Field("_axis", &Zub::Common::Rotator::_axis)
    .Field("_updateType", &Zub::Common::Rotator::_updateType)
    .Field("_useRigidbody", &Zub::Common::Rotator::_useRigidbody)
    .Field("speedFactor", &Zub::Common::Rotator::speedFactor)
    .Field("isRandom", &Zub::Common::Rotator::isRandom)
    .Operation("RecalculateSpeed", &Zub::Common::Rotator::RecalculateSpeed);
