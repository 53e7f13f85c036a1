#pragma once
#include "engine/core/Component.h"
#include "engine/data/AssetDatabase.h"
#include "engine/routine/Routine.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/core/GameStateMachine.h"

namespace Zub::Cameras {

class ShakeProfile : public Engine::Asset {
public:
    float frequency = 1;
    float intensity = 1;
    float time = 0.5f;
    float delay = 0;
};

// Shakes the virtual camera of its object through its noise channel: the amplitude falls
// linearly from the profile's intensity to exactly 0 over the profile's time.
class CameraShaker : public Engine::Behaviour {
public:
    Engine::Ref<Engine::VirtualCamera> _vcam;
    Engine::Ref<ShakeProfile> _shakeProfile;
    float _shakeTimer = 0;

    void Shake(ShakeProfile* profile);
    void Update() override;

private:
    Engine::Routine BeginLater(Engine::Ref<ShakeProfile> profile, float delay, unsigned ticket);
    void Begin(const ShakeProfile* profile);
    // Time and intensity as they were when the shake began; the asset may change meanwhile.
    float time_ = 0, intensity_ = 0;
    unsigned pending_ = 0;
};

// Shakes on the match's end: the win profile on a win, the lose profile on a loss or a draw.
class GameplayCameraShaker : public CameraShaker {
public:
    Engine::Ref<ShakeProfile> _winShake;
    Engine::Ref<ShakeProfile> _loseShake;
    Engine::Ref<Core::GameStateMachine> _gsm;

    void OnEnable() override;
};

// Points its virtual camera at the scene's player.
class CameraPlayerAutoFollow : public Engine::Behaviour {
public:
    bool _follow = false;
    bool _lookAt = false;

    void Start() override;
};

// Hangs its object on the first camera in the scene, keeping it in view wherever the camera goes.
class AttachSelfToCameraOnStart : public Engine::Behaviour {
public:
    bool _isZeroLocalPosition = true;
    Engine::Vector3 swift;

    void Start() override;
};

}  // namespace Zub::Cameras
