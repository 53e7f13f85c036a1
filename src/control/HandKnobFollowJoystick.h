#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class JoystickDummy;

// Places a knob straight from a dummy stick's output, without smoothing.
class HandKnobFollowJoystick : public Engine::Behaviour {
public:
    Engine::Ref<JoystickDummy> joystick;
    float multiplier = 1;
    Engine::Ref<Engine::Transform> knob;

    void Update() override;
};
