/*
 * Registers the gameplay settings asset type and ties each data field name, from the level
 * templates to the win hold time, to its member.
 */
#include "src/core/GameplaySettings.h"

#include "engine/data/Register.h"

using Zub::Core::GameplaySettings;

ENGINE_REGISTER_ASSET(Zub::Core::GameplaySettings, Engine::Asset)
    .Field("levels", &GameplaySettings::levels)
    .Field("grayDeathColor", &GameplaySettings::grayDeathColor)
    .Field("grayDeathDuration", &GameplaySettings::grayDeathDuration)
    .Field("grayCorpseLifetime", &GameplaySettings::grayCorpseLifetime)
    .Field("holdTimeToWin", &GameplaySettings::holdTimeToWin);
