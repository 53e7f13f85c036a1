#include "src/core/HapticSettings.h"

#include "engine/data/Register.h"

using Zub::Core::HapticSettings;

ENGINE_REGISTER_ASSET(Zub::Core::HapticSettings, Engine::Asset)
    .Field("lightAmplitude", &HapticSettings::lightAmplitude)
    .Range(0, 255)
    .Field("lightDuration", &HapticSettings::lightDuration)
    .Min(0)
    .Unit("ms")
    .Field("mediumAmplitude", &HapticSettings::mediumAmplitude)
    .Range(0, 255)
    .Field("mediumDuration", &HapticSettings::mediumDuration)
    .Min(0)
    .Unit("ms")
    .Field("heavyAmplitude", &HapticSettings::heavyAmplitude)
    .Range(0, 255)
    .Field("heavyDuration", &HapticSettings::heavyDuration)
    .Min(0)
    .Unit("ms");
