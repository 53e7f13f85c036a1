#include "src/core/HapticSettings.h"

#include "engine/data/Register.h"

using Zub::Core::HapticSettings;

// Amplitudes are the phone's 1 to 255, or -1 for its own default strength; 0 is no vibration.
ENGINE_REGISTER_ASSET(Zub::Core::HapticSettings, Engine::Asset)
    .Field("lightAmplitude", &HapticSettings::lightAmplitude)
    .Range(-1, 255)
    .Field("lightDuration", &HapticSettings::lightDuration)
    .Min(0)
    .Unit("ms")
    .Field("mediumAmplitude", &HapticSettings::mediumAmplitude)
    .Range(-1, 255)
    .Field("mediumDuration", &HapticSettings::mediumDuration)
    .Min(0)
    .Unit("ms")
    .Field("heavyAmplitude", &HapticSettings::heavyAmplitude)
    .Range(-1, 255)
    .Field("heavyDuration", &HapticSettings::heavyDuration)
    .Min(0)
    .Unit("ms");
