#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// Where a virtual camera would put the real camera this frame.
struct CameraPose {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float fieldOfView = 60;

    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);
};

// How a virtual camera keeps its follow target in frame: it sits `cameraDistance` behind the
// target (plus `followOffset`) along its own authored forward axis.
struct FramingStage {
    float cameraDistance = 10;
    Vector3 followOffset;
};

// A hand-held wobble laid over the pose. Each gain scales the channel's base motion; a gain of 0
// keeps the camera still. The wobble follows from `seed` and the game time alone, so a run with
// the same inputs sees the same shake.
struct NoiseChannel {
    float amplitudeGain = 0;
    float frequencyGain = 1;
    int seed = 0;
    // Base motion at gain 1: world units of sway and degrees of tilt.
    float positionAmplitude = 0.05f;
    float rotationAmplitude = 1.0f;
    float baseFrequency = 2.0f;

    // Offsets at noise time `time` (already scaled by the frequency gain).
    void Sample(double time, Vector3& positionOffset, Vector3& eulerOffset) const;
};

// One candidate view. The brain on the real camera shows the live one with the highest priority;
// a disabled component or an inactive object is not live.
class VirtualCamera : public Behaviour {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 60;
    FramingStage framing;
    NoiseChannel noise;

    int priority = 10;

    int Priority() const { return priority; }
    // Counts as raised even when the value stays: on a tie the camera raised last wins.
    void SetPriority(int priority);
    // Order in which cameras were last raised or switched on; higher is more recent.
    uint64_t RaiseStamp() const { return raiseStamp_; }

    FramingStage& Framing() { return framing; }
    NoiseChannel& Noise() { return noise; }

    // The pose this camera asks for now, noise included.
    CameraPose Pose() const;
    double NoiseTime() const { return noiseTime_; }
    void AdvanceNoise(float dt) { noiseTime_ += static_cast<double>(dt) * noise.frequencyGain; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t raiseStamp_ = 0;
    double noiseTime_ = 0;
};

}  // namespace Engine
