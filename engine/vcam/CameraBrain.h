#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/vcam/VirtualCamera.h"

namespace Engine {

// On the real camera: each frame, after the animations and the late updates, it picks the live
// virtual camera with the highest priority and moves the real camera to its pose, blending from
// the previous view over `blendTime` seconds of game time with `blendEase` (0 cuts).
class CameraBrain : public Behaviour {
public:
    float blendTime = 1;
    Ease blendEase = Ease::InOutCubic;

    VirtualCamera* ActiveCamera() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0..1 linear progress of the running blend; 1 when none runs.
    float BlendProgress() const;
    const CameraPose& Output() const { return output_; }

    // The live virtual camera that should be shown now, or null.
    VirtualCamera* Choose() const;

    // Called once a frame by the virtual-camera service.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    Ref<VirtualCamera> active_;
    bool hasOutput_ = false;
    CameraPose output_;
    bool blending_ = false;
    // The outgoing camera, while it is still live; its last pose stays in blendFromPose_ after
    // it goes away, so a camera switched off mid-blend does not make the view jump.
    Ref<VirtualCamera> blendFrom_;
    CameraPose blendFromPose_;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
};

}  // namespace Engine
