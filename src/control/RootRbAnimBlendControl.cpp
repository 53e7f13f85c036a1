/*
 * Eases the dummy stick's output into smoothedInput each frame and writes its two axes to the
 * animator as blend parameters.
 */
#include "src/control/RootRbAnimBlendControl.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/control/ControlMath.h"
#include "src/control/JoystickDummy.h"
#include "src/utilities/AppOf.h"

namespace {
// Hashed once at static initialization, so the per-frame writes pass integers instead of strings.
const int kBlendX = Engine::Animator::StringToHash("BlendX");
const int kBlendY = Engine::Animator::StringToHash("BlendY");
}  // namespace

void RootRbAnimBlendControl::ApplyBlend() {
    const JoystickDummy* stick = joystickDummy.Get();
    // Without a stick the last smoothed value and the animator's parameters stay as they are.
    if (!stick) return;
    smoothedInput = ControlMath::EaseTowards(smoothedInput, stick->output,
                                             Zub::Utilities::AppOf(*this).DeltaTime(), smoothingSpeed);
    // Smoothing has already advanced, so an animator assigned later starts from the current value.
    if (Engine::Animator* animator = anim.Get()) {
        animator->SetFloat(kBlendX, smoothedInput.x);
        animator->SetFloat(kBlendY, smoothedInput.y);
    }
}

ENGINE_REGISTER_COMPONENT(RootRbAnimBlendControl, Engine::Behaviour)
    .Field("anim", &RootRbAnimBlendControl::anim)
    .Field("joystickDummy", &RootRbAnimBlendControl::joystickDummy)
    .Field("smoothedInput", &RootRbAnimBlendControl::smoothedInput)
    .Field("smoothingSpeed", &RootRbAnimBlendControl::smoothingSpeed)
    .Operation("ApplyBlend", &RootRbAnimBlendControl::ApplyBlend);
