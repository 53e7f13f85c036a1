#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Zub::Common {

// Holds chosen axes of its object's world position, and optionally its rotation, where they were
// at creation; applied after all per-frame movers so nothing drifts on screen.
class TransformFreezer : public Engine::Behaviour {
public:
    bool freezeX = false, freezeY = false, freezeZ = false, freezeRotation = false;
    Engine::Vector3 initialPosition;
    Engine::Quaternion initialRotation;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Zub::Common
