/*
 * Turns the stick's output into a local target position each frame and brings the knob to it.
 * Update settles tarPos first, from the stick while it is enabled and by easing to zero otherwise,
 * then applies it in the chosen mode. tarPos persists between frames, which lets the glide after a
 * release continue.
 */
#include "src/control/KnobAtWorldSpaceMoverFromJoystickUi.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/control/ControlMath.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/utilities/AppOf.h"

void KnobAtWorldSpaceMoverFromJoystickUi::Update() {
    const float dt = Zub::Utilities::AppOf(*this).DeltaTime();
    const JoystickOnUiTolvar* stick = joystickOnUiTolvar.Get();
    // A missing stick counts as a released one.
    if (stick && stick->joystickEnabled)
        tarPos = ControlMath::KnobOffsetFromStick(stick->output, multiplier);
    else
        tarPos = ControlMath::EaseTowards(tarPos, Engine::Vector3::Zero(), dt, _lerp);
    // The target is already updated here, so it keeps gliding even while no knob is set.
    Engine::Transform* k = knob.Get();
    if (!k) return;
    // Smooth eases towards a target that may itself be easing, so after a release two easings
    // stack.
    if (valueUpdateModeCurrent == ValueUpdateMode::Sharp)
        k->SetLocalPosition(tarPos);
    else
        k->SetLocalPosition(ControlMath::EaseTowards(k->LocalPosition(), tarPos, dt, _lerp));
}

using Mode = KnobAtWorldSpaceMoverFromJoystickUi::ValueUpdateMode;
ENGINE_REGISTER_ENUM(KnobAtWorldSpaceMoverFromJoystickUi::ValueUpdateMode, {"Smooth", Mode::Smooth},
                     {"Sharp", Mode::Sharp});

ENGINE_REGISTER_COMPONENT(KnobAtWorldSpaceMoverFromJoystickUi, Engine::Behaviour)
    .Field("_lerp", &KnobAtWorldSpaceMoverFromJoystickUi::_lerp)
    .Field("joystickOnUiTolvar", &KnobAtWorldSpaceMoverFromJoystickUi::joystickOnUiTolvar)
    .Field("multiplier", &KnobAtWorldSpaceMoverFromJoystickUi::multiplier)
    .Field("knob", &KnobAtWorldSpaceMoverFromJoystickUi::knob)
    .Field("tarPos", &KnobAtWorldSpaceMoverFromJoystickUi::tarPos)
    .Field("valueUpdateModeCurrent", &KnobAtWorldSpaceMoverFromJoystickUi::valueUpdateModeCurrent);
