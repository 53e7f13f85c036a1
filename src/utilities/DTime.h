#pragma once

namespace Zub::Utilities {

// The game's time scale, always with the physics step that keeps the simulation in step with it,
// and a short slow motion for dramatic moments.
struct DTime {
    static constexpr float FixedDeltaTimeFactor = 0.02f;
    static constexpr float SlowMoTimeScale = 0.2f;
    static constexpr float SlowMoDuration = 1.5f;
    static constexpr float SlowMoLerpDuration = 0.3f;

    static float TimeScale();
    // A scale of 0 keeps the last physics step: nothing steps while time stands still, and the
    // engine needs a positive step.
    static void SetTimeScale(float value);

    // Ramps down to the slow scale, holds it for SlowMoDuration seconds of real time and ramps
    // back to 1; the ramps run in real time too. Returns at once.
    static void SlowMo();
};

}  // namespace Zub::Utilities
