/*
 * Registers the vibration settings asset type, pairing an amplitude and a duration field for each
 * of the light, medium and heavy pulses with its member.
 */
#include "src/core/HapticSettings.h"

#include "engine/data/Register.h"

using Zub::Core::HapticSettings;

ENGINE_REGISTER_ASSET(Zub::Core::HapticSettings, Engine::Asset)
    .Field("lightAmplitude", &HapticSettings::lightAmplitude)
    .Field("lightDuration", &HapticSettings::lightDuration)
    .Field("mediumAmplitude", &HapticSettings::mediumAmplitude)
    .Field("mediumDuration", &HapticSettings::mediumDuration)
    .Field("heavyAmplitude", &HapticSettings::heavyAmplitude)
    .Field("heavyDuration", &HapticSettings::heavyDuration);
