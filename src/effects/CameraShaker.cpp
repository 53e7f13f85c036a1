/*
 * Drives the noise channel of a virtual camera for timed shakes, and places objects or camera
 * targets once at start. A shake goes from Shake through Begin, at once or after a delay in
 * BeginLater, and Update then fades the amplitude frame by frame. GameplayCameraShaker feeds the
 * same path from the match's end states. The two Start components at the end are independent of
 * the shaking and do their work a single time.
 */
#include "src/effects/CameraShaker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "src/ai/Unit.h"
#include "src/core/GameState.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Cameras {

void CameraShaker::Shake(ShakeProfile* profile) {
    // The noise channel lives on the camera, so holding the camera is holding its channel.
    if (!_vcam) _vcam = GetComponent<Engine::VirtualCamera>();
    // A null profile leaves before the ticket is drawn, so it neither stops a running shake nor
    // cancels one that is waiting.
    if (!profile) return;
    _shakeProfile = profile;
    // Immediate shakes draw a ticket too, so a shake without delay also cancels an older one still
    // waiting. With tickets 1 (delayed) and 2 (immediate), the first wakes, finds 2 and does
    // nothing.
    const unsigned ticket = ++pending_;
    if (profile->delay <= 0)
        Begin(profile);
    else
        Engine::StartRoutine(*this, BeginLater(profile, profile->delay, ticket),
                             Engine::RoutineStop::OnDestroy);
}

Engine::Routine CameraShaker::BeginLater(Engine::Ref<ShakeProfile> profile, float delay, unsigned ticket) {
    co_await Engine::Seconds(delay);
    // A newer shake started meanwhile takes over.
    if (pending_ == ticket) Begin(profile.Get());
}

void CameraShaker::Begin(const ShakeProfile* profile) {
    // Checked here again because the profile or the camera may have gone during the delay.
    if (!profile || !_vcam) return;
    Engine::NoiseChannel& noise = _vcam->Noise();
    noise.amplitudeGain = profile->intensity;
    noise.frequencyGain = profile->frequency;
    intensity_ = profile->intensity;
    time_ = profile->time;
    // Restarting the timer replaces a shake in progress; amplitudes are not added up.
    _shakeTimer = profile->time;
}

void CameraShaker::Update() {
    if (_shakeTimer <= 0 || !_vcam) return;
    _shakeTimer -= Zub::Utilities::AppOf(*this).DeltaTime();
    // The last frame usually overshoots, so the share is clamped. At intensity 2 and time 0.5, a
    // timer of 0.375 gives t = 0.25 and amplitude 1.5; a timer of -0.01 gives t = 1 and amplitude
    // 0, after which Update returns early.
    const float t = time_ > 0 ? std::clamp(1 - _shakeTimer / time_, 0.0f, 1.0f) : 1.0f;
    _vcam->Noise().amplitudeGain = intensity_ * (1 - t);
}

void GameplayCameraShaker::OnEnable() {
    _gsm = Utilities::LazySugar::FindLazy<Core::GameStateMachine>(GetScene());
    Core::GameStateMachine* gsm = _gsm.Get();
    if (!gsm) return;
    // With this shaker as the target, the machine skips the calls once it is destroyed.
    gsm->On<Core::WinState>([this] { Shake(_winShake.Get()); }, nullptr, this);
    gsm->On<Core::DrawState, Core::LoseState>([this] { Shake(_loseShake.Get()); }, nullptr, this);
}

void CameraPlayerAutoFollow::Start() {
    auto* vcam = GetComponent<Engine::VirtualCamera>();
    Player* player = GetScene().FindFirst<Player>();
    if (!vcam || !player) return;
    // A flag that is off leaves that target as the camera already had it.
    if (_follow) vcam->follow = &player->GetTransform();
    if (_lookAt) vcam->lookAt = &player->GetTransform();
}

void AttachSelfToCameraOnStart::Start() {
    const auto& cameras = Engine::Camera::AllCameras(Zub::Utilities::AppOf(*this));
    if (cameras.empty()) return;
    GetTransform().SetParent(&cameras.front()->GetTransform(), true);
    // A local position is measured from the parent, so it is set after the parenting. The offset
    // in `swift` counts only when the zero flag is off.
    GetTransform().SetLocalPosition(_isZeroLocalPosition ? Engine::Vector3{} : swift);
}

}  // namespace Zub::Cameras

ENGINE_REGISTER_ASSET(Zub::Cameras::ShakeProfile, Engine::Asset)
    .Field("frequency", &Zub::Cameras::ShakeProfile::frequency)
    .Field("intensity", &Zub::Cameras::ShakeProfile::intensity)
    .Field("time", &Zub::Cameras::ShakeProfile::time)
    .Field("delay", &Zub::Cameras::ShakeProfile::delay);
ENGINE_REGISTER_COMPONENT(Zub::Cameras::CameraShaker, Engine::Behaviour)
    .Field("_shakeProfile", &Zub::Cameras::CameraShaker::_shakeProfile);
ENGINE_REGISTER_COMPONENT(Zub::Cameras::GameplayCameraShaker, Zub::Cameras::CameraShaker)
    .Field("_winShake", &Zub::Cameras::GameplayCameraShaker::_winShake)
    .Field("_loseShake", &Zub::Cameras::GameplayCameraShaker::_loseShake);
ENGINE_REGISTER_COMPONENT(Zub::Cameras::CameraPlayerAutoFollow, Engine::Behaviour)
    .Field("_follow", &Zub::Cameras::CameraPlayerAutoFollow::_follow)
    .Field("_lookAt", &Zub::Cameras::CameraPlayerAutoFollow::_lookAt);
ENGINE_REGISTER_COMPONENT(Zub::Cameras::AttachSelfToCameraOnStart, Engine::Behaviour)
    .Field("_isZeroLocalPosition", &Zub::Cameras::AttachSelfToCameraOnStart::_isZeroLocalPosition)
    .Field("swift", &Zub::Cameras::AttachSelfToCameraOnStart::swift);
