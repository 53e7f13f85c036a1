#pragma once
#include <cstdint>

namespace Zub {

// The one way scripts make the phone vibrate. Requests closer than the shared gap to the last
// vibration are dropped, so scripts that ask every frame or on every contact cannot keep the
// phone buzzing. The gap counts scaled game time: slow motion stretches it, and while the time
// scale is 0 only one vibration gets through.
class DHaptic {
public:
    static constexpr float MinDelayBetweenHaptics = 0.3f;

    // `d` milliseconds at amplitude `a`, unless the gap has not passed yet.
    static void Haptic(int d, int a);
    // The three strengths of the haptic settings, read at each call.
    static void HapticLight();
    static void HapticMedium();
    static void HapticHard();
    // The next request vibrates at once.
    static void ResetLastTime();

    // The running application's deadline: the gap is per run, so a new launch starts without one.
    static double TimeOfNextHaptic();
};

}  // namespace Zub
