/*
 * Chooses a target spot each frame from the on-screen stick and moves the knob part of the way
 * there.
 */
#include "src/control/HandKnobMoverFromJoystickUI.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/control/ControlMath.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/utilities/AppOf.h"

void HandKnobMoverFromJoystickUI::Update() {
    const JoystickOnUiTolvar* stick = joystickOnUiTolvar.Get();
    // A missing stick counts as a released one. The target is worked out anew each frame, so a
    // value set from outside does not last.
    tarPos = stick && stick->joystickEnabled ? ControlMath::KnobOffsetFromStick(stick->output, multiplier)
                                             : kRestPosition;
    // At a rate of 10, a frame of 0.02 s closes a fifth of the gap, and one of 0.1 s or more
    // closes it all.
    if (Engine::Transform* k = knob.Get())
        k->SetLocalPosition(ControlMath::EaseTowards(k->LocalPosition(), tarPos,
                                                     Zub::Utilities::AppOf(*this).DeltaTime(), kRate));
}

ENGINE_REGISTER_COMPONENT(HandKnobMoverFromJoystickUI, Engine::Behaviour)
    .Field("joystickOnUiTolvar", &HandKnobMoverFromJoystickUI::joystickOnUiTolvar)
    .Field("multiplier", &HandKnobMoverFromJoystickUI::multiplier)
    .Field("knob", &HandKnobMoverFromJoystickUI::knob)
    .Field("tarPos", &HandKnobMoverFromJoystickUI::tarPos);
