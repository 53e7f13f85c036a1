#pragma once
#include "src/core/SingletonData.h"

namespace Zub::Core {

// Amplitudes and durations (milliseconds) of the three vibration pulses.
class HapticSettings : public SingletonData<HapticSettings> {
public:
    // Light
    int lightAmplitude = 0;
    int lightDuration = 0;
    // Medium
    int mediumAmplitude = 0;
    int mediumDuration = 0;
    // Heavy
    int heavyAmplitude = 0;
    int heavyDuration = 0;
};

}  // namespace Zub::Core
