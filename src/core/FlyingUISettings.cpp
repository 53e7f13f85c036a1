/*
 * Registers the data that shapes flying coins. FlyingUISettings is a record, embedded by value in
 * CoreSettings, while BunchFlyingUIData is an asset of its own, which CoreSettings points to
 * through defaultBunchData.
 */
#include "src/core/FlyingUISettings.h"

#include "engine/data/Register.h"
#include "src/core/BunchFlyingUIData.h"

using Zub::UI::BunchFlyingUIData;
using Zub::Utils::FlyingUISettings;

ENGINE_REGISTER_RECORD(Zub::Utils::FlyingUISettings)
    .Field("updateMoneyDbDelay", &FlyingUISettings::updateMoneyDbDelay)
    .Field("startScale", &FlyingUISettings::startScale)
    .Field("endScale", &FlyingUISettings::endScale)
    .Field("animationsDuration", &FlyingUISettings::animationsDuration)
    .Field("animationEase", &FlyingUISettings::animationEase)
    .Field("rainAmplitude", &FlyingUISettings::rainAmplitude)
    .Field("claimCount", &FlyingUISettings::claimCount);

// The Vector2 fields are ranges rather than positions, while sizeUpDelay and the two haptic values
// are single numbers shared by the whole bunch.
ENGINE_REGISTER_ASSET(Zub::UI::BunchFlyingUIData, Engine::Asset)
    .Field("count", &BunchFlyingUIData::count)
    .Field("sizeUpDelay", &BunchFlyingUIData::sizeUpDelay)
    .Field("sizeUpAmplitude", &BunchFlyingUIData::sizeUpAmplitude)
    .Field("sizeUpDuration", &BunchFlyingUIData::sizeUpDuration)
    .Field("sizeUpScale", &BunchFlyingUIData::sizeUpScale)
    .Field("afterMoveDuration", &BunchFlyingUIData::afterMoveDuration)
    .Field("afterMoveScale", &BunchFlyingUIData::afterMoveScale)
    .Field("hapticAmplitude", &BunchFlyingUIData::hapticAmplitude)
    .Field("hapticDuration", &BunchFlyingUIData::hapticDuration);
