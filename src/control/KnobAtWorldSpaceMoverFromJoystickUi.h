#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

class JoystickOnUiTolvar;

// Moves a knob after the on-screen stick. After a release the target itself glides back to the
// centre, so even the sharp mode returns smoothly.
class KnobAtWorldSpaceMoverFromJoystickUi : public Engine::Behaviour {
public:
    enum class ValueUpdateMode { Smooth = 0, Sharp = 1 };

    float _lerp = 10;
    Engine::Ref<JoystickOnUiTolvar> joystickOnUiTolvar;
    float multiplier = 1;
    Engine::Ref<Engine::Transform> knob;
    Engine::Vector3 tarPos;
    ValueUpdateMode valueUpdateModeCurrent = ValueUpdateMode::Smooth;

    void Update() override;
};
