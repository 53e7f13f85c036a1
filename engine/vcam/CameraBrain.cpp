/*
 * Each Step chooses one virtual camera, derives a pose from it and writes that pose to the brain's
 * own transform and, if there is one, the Camera beside it. The last pose is kept in output_, so a
 * blend can start from it even when the old camera is gone. Enabling the brain adds it to the
 * VirtualCameraSystem, which calls Step; disabling removes it.
 */
#include "engine/vcam/CameraBrain.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace Engine {

float CameraBrain::BlendProgress() const {
    if (!blending_ || blendDuration_ <= 0) return 1;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

// Scans the whole list, skipping cameras that are not live. With priorities 10 and 10 and stamps 3
// and 5, the second camera wins.
VirtualCamera* CameraBrain::Choose() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* cam : VirtualCameraSystem::Of(*this).Cameras()) {
        if (!cam->IsActiveAndEnabled()) continue;
        if (!best || cam->priority > best->priority ||
            (cam->priority == best->priority && cam->RaiseStamp() > best->RaiseStamp()))
            best = cam;
    }
    return best;
}

void CameraBrain::Step(float dt) {
    VirtualCamera* best = Choose();
    if (!best) {
        // Nothing to show: the real camera stays where it was.
        active_ = nullptr;
        blending_ = false;
        return;
    }
    if (best != active_.Get()) {
        VirtualCamera* previous = active_.Get();
        // The very first camera cuts, as no pose exists yet. hasOutput_ stays true through a spell
        // without cameras, so the next one blends from the last output_.
        if (hasOutput_ && blendTime > 0) {
            // Blend from what is on screen now, which mid-blend is already a mix of two views.
            blendFrom_ = (!blending_ && previous && previous->IsActiveAndEnabled()) ? previous : nullptr;
            blendFromPose_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = blendTime;
            blending_ = true;
        } else {
            blending_ = false;
        }
        active_ = best;
    }
    const CameraPose target = best->Pose();
    if (blending_) {
        // The frame that starts a blend already counts: with dt 0.1 and a duration of 1 it shows
        // the ease at 0.1.
        blendElapsed_ += dt;
        if (VirtualCamera* from = blendFrom_.Get(); from && from->IsActiveAndEnabled())
            blendFromPose_ = from->Pose();
        else
            blendFrom_ = nullptr;
        if (blendElapsed_ >= blendDuration_) {
            blending_ = false;
            output_ = target;
        } else {
            output_ =
                CameraPose::Lerp(blendFromPose_, target, Evaluate(blendEase, blendElapsed_ / blendDuration_));
        }
    } else {
        output_ = target;
    }
    hasOutput_ = true;
    Apply();
}

void CameraBrain::Apply() {
    GetTransform().SetPositionAndRotation(output_.position, output_.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = output_.fieldOfView;
}

void CameraBrain::OnEnable() { VirtualCameraSystem::Of(*this).Add(*this); }

void CameraBrain::OnDisable() { VirtualCameraSystem::Of(*this).Remove(*this); }

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::CameraBrain, Engine::Behaviour)
    .Field("blendTime", &Engine::CameraBrain::blendTime)
    .Field("blendEase", &Engine::CameraBrain::blendEase);
