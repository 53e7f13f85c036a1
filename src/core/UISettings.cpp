/*
 * Registers the two window delays as asset fields, each in seconds with a minimum of zero.
 */
#include "src/core/UISettings.h"

#include "engine/data/Register.h"

using Zub::Core::UISettings;

ENGINE_REGISTER_ASSET(Zub::Core::UISettings, Engine::Asset)
    .Field("winWindowOpenDelay", &UISettings::winWindowOpenDelay)
    .Min(0)
    .Unit("s")
    .Field("loseWindowOpenDelay", &UISettings::loseWindowOpenDelay)
    .Min(0)
    .Unit("s");
