#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/core/SmartScript.h"
#include "src/utilities/Axis.h"

namespace Zub {

// Zooms the virtual camera of its object by relative steps that add up when they overlap: each
// step is a blendable move of a carrier node whose local x is the camera distance.
class AnimatedZoomHub : public Core::SmartScript {
public:
    Engine::Ease _ease = Engine::Ease::Linear;
    Common::UpdateType _updateType = Common::UpdateType::Update;
    float _to = 0;
    float _duration = 0;
    bool _playAtStart = false;
    Engine::Ref<Engine::VirtualCamera> _transposer;
    Engine::Ref<Engine::Transform> _virtualBlendable;

    void Start() override;
    void AddRelativeZoom(float to, float duration);
    // The built-in zoom, for trying it from an event list.
    void PlayBuiltInZoom() { AddRelativeZoom(_to, _duration); }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Write();
};

// Tweens the camera distance of its object's virtual camera to `_to` once, after `_startDelay`
// seconds; a negative delay never starts.
class CameraDistanceAnimation : public Core::SmartScript {
public:
    float _startDelay = 0;
    float _to = 10;
    float _duration = 1;
    Engine::Ease _ease = Engine::Ease::Linear;
    Engine::Ref<Engine::VirtualCamera> _transposer;

    void Start() override;

private:
    Engine::Routine Run();
};

}  // namespace Zub
