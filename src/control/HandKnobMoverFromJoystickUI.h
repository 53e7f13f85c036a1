#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

class JoystickOnUiTolvar;

// Eases a knob after the on-screen stick; with no finger down the knob sinks to a rest spot just
// below the centre, so the thumb relaxes rather than standing straight up.
class HandKnobMoverFromJoystickUI : public Engine::Behaviour {
public:
    Engine::Ref<JoystickOnUiTolvar> joystickOnUiTolvar;
    float multiplier = 1;
    Engine::Ref<Engine::Transform> knob;
    Engine::Vector3 tarPos;

    static constexpr float kRate = 10;
    static constexpr Engine::Vector3 kRestPosition{0, -0.3f, 0};

    void Update() override;
};
