/*
 * Writes the knob's local position from the stick each frame: with a multiplier of 2, an output of
 * (0.5, 1) puts the knob at (0, 2, 1).
 */
#include "src/control/HandKnobFollowJoystick.h"

#include "engine/data/Register.h"
#include "src/control/ControlMath.h"
#include "src/control/JoystickDummy.h"

void HandKnobFollowJoystick::Update() {
    const JoystickDummy* stick = joystick.Get();
    Engine::Transform* k = knob.Get();
    if (stick && k) k->SetLocalPosition(ControlMath::KnobOffsetFromStick(stick->output, multiplier));
}

ENGINE_REGISTER_COMPONENT(HandKnobFollowJoystick, Engine::Behaviour)
    .Field("joystick", &HandKnobFollowJoystick::joystick)
    .Field("multiplier", &HandKnobFollowJoystick::multiplier)
    .Field("knob", &HandKnobFollowJoystick::knob);
