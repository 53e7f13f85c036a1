/*
 * Poses a list of objects each frame by writing their local Z angles from one shared sine phase,
 * `sinAngle`. With `rotateRunTime` set, Update drives an unfaded wave at the current
 * `swingIntensity`; otherwise a caller runs SwingStart once and then the sine operation every
 * frame, which fades the swing. Both paths advance the same phase by the frame's delta, so running
 * both in one frame doubles the speed.
 */
#include "src/level_scripting/RotateUnitsInHiearchyForSwing.h"

#include <cmath>

#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "src/utilities/AppOf.h"

void RotateUnitsInHiearchyForSwing::Update() {
    if (rotateRunTime) RotateUnitsRuntimeContinuiusNoFallOff();
}

void RotateUnitsInHiearchyForSwing::AdvanceAndApply(float extra) {
    sinAngle += Zub::Utilities::AppOf(*this).DeltaTime() * sinSpeed;
    // One correction per frame keeps the phase within 0..360 in either direction, as long as a
    // single step stays under a full turn.
    if (sinAngle > 360) sinAngle -= 360;
    if (sinAngle < 0) sinAngle += 360;
    for (size_t i = 0; i < unitsToRotate.size(); ++i) {
        Engine::SceneObject* unit = unitsToRotate[i].Get();
        if (!unit) continue;
        // An unset unit still uses up its index, so the others keep their phase. With `sinAngle`
        // 90 and an offset of 30, unit 2 is at 150 degrees; sine 0.5 times an amplitude of 20 at
        // full strength gives 10 degrees.
        const float phase =
            (sinAngle + sinOffsetinHierarchy * static_cast<float>(i)) * Engine::Mathf::Deg2Rad;
        unit->GetTransform().SetLocalRotation(
            Engine::Quaternion::Euler(0, 0, std::sin(phase) * swingIntensity * swingAmp * extra));
    }
}

void RotateUnitsInHiearchyForSwing::RotateUnitsRuntimeContinuiusNoFallOff() {
    if (swingIntensity <= 0) return;
    AdvanceAndApply(1);
}

void RotateUnitsInHiearchyForSwing::RotateUnitsAccordingtoSineValue() {
    if (swingIntensity <= 0) return;
    // Fading comes before applying, so the frame that reaches zero still writes a zero rotation
    // and leaves the units at rest; later calls return early.
    SwingIntensityUpdate();
    SwingFollowIntensityUpdate();
    AdvanceAndApply(swingFollowIntensity);
}

void RotateUnitsInHiearchyForSwing::SwingIntensityUpdate() {
    swingIntensity -= Zub::Utilities::AppOf(*this).DeltaTime() * swingFadingSpeed;
    if (swingIntensity < 0) {
        swingIntensity = 0;
        sinAngle = 0;
    }
}

void RotateUnitsInHiearchyForSwing::SwingFollowIntensityUpdate() {
    // Eases the swing in: at the default speed of 2, full strength takes half a second.
    swingFollowIntensity += Zub::Utilities::AppOf(*this).DeltaTime() * swingFollowCatchupSpeed;
    if (swingFollowIntensity > 1) swingFollowIntensity = 1;
}

void RotateUnitsInHiearchyForSwing::SwingStart() {
    // `sinAngle` is kept, so a restart mid-swing continues from the current phase.
    swingIntensity = 1;
    swingFollowIntensity = 0;
}

void RotateUnitsInHiearchyForSwing::RotateUnitsAccordingtoValue() {
    for (auto& u : unitsToRotate)
        if (Engine::SceneObject* unit = u.Get()) unit->GetTransform().SetLocalEulerAngles(localRot);
}

ENGINE_REGISTER_COMPONENT(RotateUnitsInHiearchyForSwing, Engine::Behaviour)
    .Field("localRot", &RotateUnitsInHiearchyForSwing::localRot)
    .Field("unitsToRotate", &RotateUnitsInHiearchyForSwing::unitsToRotate)
    .Field("swingIntensity", &RotateUnitsInHiearchyForSwing::swingIntensity)
    .Field("swingFadingSpeed", &RotateUnitsInHiearchyForSwing::swingFadingSpeed)
    .Field("swingFollowIntensity", &RotateUnitsInHiearchyForSwing::swingFollowIntensity)
    .Field("swingAmp", &RotateUnitsInHiearchyForSwing::swingAmp)
    .Field("swingFollowCatchupSpeed", &RotateUnitsInHiearchyForSwing::swingFollowCatchupSpeed)
    .Field("sinAngle", &RotateUnitsInHiearchyForSwing::sinAngle)
    .Field("sinSpeed", &RotateUnitsInHiearchyForSwing::sinSpeed)
    .Field("sinOffsetinHierarchy", &RotateUnitsInHiearchyForSwing::sinOffsetinHierarchy)
    .Field("rotateRunTime", &RotateUnitsInHiearchyForSwing::rotateRunTime)
    .Operation("RotateUnitsAccordingtoValue", &RotateUnitsInHiearchyForSwing::RotateUnitsAccordingtoValue)
    .Operation("RotateUnitsAccordingtoSineValue",
               &RotateUnitsInHiearchyForSwing::RotateUnitsAccordingtoSineValue)
    .Operation("RotateUnitsRuntimeContinuiusNoFallOff",
               &RotateUnitsInHiearchyForSwing::RotateUnitsRuntimeContinuiusNoFallOff)
    .Operation("SwingStart", &RotateUnitsInHiearchyForSwing::SwingStart)
    .Operation("SwingIntensityUpdate", &RotateUnitsInHiearchyForSwing::SwingIntensityUpdate)
    .Operation("SwingFollowIntensityUpdate", &RotateUnitsInHiearchyForSwing::SwingFollowIntensityUpdate);
