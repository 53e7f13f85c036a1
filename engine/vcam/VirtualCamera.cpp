/*
 * Computes the pose a virtual camera asks for, in a fixed order: authored rotation, position from
 * the follow target, rotation towards the look-at target, then noise on top. Pose changes nothing,
 * so it can be called several times a frame; the noise clock moves only through AdvanceNoise. The
 * raise stamps drawn here from the VirtualCameraSystem settle ties between equal priorities.
 */
#include "engine/vcam/VirtualCamera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace Engine {

// t is not clamped, so an ease that overshoots carries through: a field of view going from 60 to
// 40 gives 38 at t = 1.1.
CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float t) {
    return {a.position + (b.position - a.position) * t, Quaternion::SlerpUnclamped(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

namespace {
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float Unit(uint64_t& state) {
    return static_cast<float>(SplitMix(state) >> 40) / static_cast<float>(1 << 24);
}
}  // namespace

void NoiseChannel::Sample(double time, Vector3& positionOffset, Vector3& eulerOffset) const {
    if (amplitudeGain == 0) {
        positionOffset = {};
        eulerOffset = {};
        return;
    }
    // Two incommensurate waves per axis read as a wobble rather than a clean swing; the seed picks
    // their rates and phases.
    uint64_t state = static_cast<uint64_t>(static_cast<int64_t>(seed)) * 0x2545F4914F6CDD1Dull + 1;
    float axes[6];
    for (float& a : axes) {
        // The order of these draws is part of the result: an extra or moved Unit call would change
        // the shake of existing seeds.
        const float f1 = 0.6f + 0.8f * Unit(state), f2 = 1.7f + 1.1f * Unit(state);
        const float p1 = 6.2831853f * Unit(state), p2 = 6.2831853f * Unit(state);
        const double w = 6.283185307179586 * baseFrequency * time;
        // The weights add up to 1, so an axis stays within about -1 to 1 and the amplitudes below
        // act as limits.
        a = 0.65f * static_cast<float>(std::sin(w * f1 + p1)) +
            0.35f * static_cast<float>(std::sin(w * f2 + p2));
    }
    // With the default amplitudes, a gain of 2 allows up to 0.1 units of sway and 2 degrees of
    // tilt per axis.
    const float pa = amplitudeGain * positionAmplitude, ra = amplitudeGain * rotationAmplitude;
    positionOffset = {axes[0] * pa, axes[1] * pa, axes[2] * pa};
    eulerOffset = {axes[3] * ra, axes[4] * ra, axes[5] * ra};
}

void VirtualCamera::SetPriority(int value) {
    priority = value;
    // Without an application for the scene only the priority changes; OnEnable draws a fresh stamp
    // later anyway.
    if (Application* app = Application::TryOf(GetScene()))
        raiseStamp_ = app->Get<VirtualCameraSystem>().NextStamp();
}

CameraPose VirtualCamera::Pose() const {
    const Transform& own = GetTransform();
    CameraPose pose;
    pose.fieldOfView = fieldOfView;
    pose.rotation = own.Rotation();
    // Steps back along the authored forward, before lookAt turns the view, so aiming does not
    // shift the camera. The object's own position plays no part while follow is set.
    if (Transform* target = follow.Get())
        pose.position = target->Position() + framing.followOffset -
                        (pose.rotation * Vector3::Forward()) * framing.cameraDistance;
    else
        pose.position = own.Position();
    if (Transform* target = lookAt.Get()) {
        const Vector3 to = target->Position() - pose.position;
        // A target practically at the camera gives no direction to look in, so the authored
        // rotation is kept.
        if (to.Magnitude() > 1e-5f) pose.rotation = Quaternion::LookRotation(to);
    }
    if (noise.amplitudeGain != 0) {
        Vector3 shift, tilt;
        noise.Sample(noiseTime_, shift, tilt);
        // The sway runs along the camera's own axes and uses the rotation before the tilt is
        // added; swapping the two lines would let the tilt bend the sway.
        pose.position = pose.position + pose.rotation * shift;
        pose.rotation = pose.rotation * Quaternion::Euler(tilt);
    }
    return pose;
}

void VirtualCamera::OnEnable() {
    auto& system = VirtualCameraSystem::Of(*this);
    raiseStamp_ = system.NextStamp();
    system.Add(*this);
}

void VirtualCamera::OnDisable() { VirtualCameraSystem::Of(*this).Remove(*this); }

}  // namespace Engine

ENGINE_REGISTER_RECORD(Engine::FramingStage)
    .Field("cameraDistance", &Engine::FramingStage::cameraDistance)
    .Field("followOffset", &Engine::FramingStage::followOffset);
ENGINE_REGISTER_RECORD(Engine::NoiseChannel)
    .Field("amplitudeGain", &Engine::NoiseChannel::amplitudeGain)
    .Field("frequencyGain", &Engine::NoiseChannel::frequencyGain)
    .Field("seed", &Engine::NoiseChannel::seed)
    .Field("positionAmplitude", &Engine::NoiseChannel::positionAmplitude)
    .Field("rotationAmplitude", &Engine::NoiseChannel::rotationAmplitude)
    .Field("baseFrequency", &Engine::NoiseChannel::baseFrequency);
ENGINE_REGISTER_COMPONENT(Engine::VirtualCamera, Engine::Behaviour)
    .Field("priority", &Engine::VirtualCamera::priority)
    .Field("follow", &Engine::VirtualCamera::follow)
    .Field("lookAt", &Engine::VirtualCamera::lookAt)
    .Field("fieldOfView", &Engine::VirtualCamera::fieldOfView)
    .Field("framing", &Engine::VirtualCamera::framing)
    .Field("noise", &Engine::VirtualCamera::noise)
    .Operation("SetPriority", &Engine::VirtualCamera::SetPriority);
