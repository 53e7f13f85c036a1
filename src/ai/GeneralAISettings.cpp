/*
 * Hands out the loaded settings asset or default values, and registers the settings' fields under
 * their names.
 */
#include "src/ai/GeneralAISettings.h"

#include "engine/data/Register.h"

namespace AI {

const GeneralAISettings& GeneralAISettings::Current() {
    if (const GeneralAISettings* s = Instance()) return *s;
    // Built once, on first need. Instance() is asked again on every call, so an asset that appears
    // later takes over.
    static const GeneralAISettings defaults;
    return defaults;
}

}  // namespace AI

ENGINE_REGISTER_ASSET(AI::GeneralAISettings, Engine::Asset)
    .Field("isAIEnabled", &AI::GeneralAISettings::isAIEnabled)
    .Field("fsmDebugEnabled", &AI::GeneralAISettings::fsmDebugEnabled)
    .Field("debugCanvasPrefab", &AI::GeneralAISettings::debugCanvasPrefab)
    .Field("stuckSpeed", &AI::GeneralAISettings::stuckSpeed)
    .Field("farAwayCheckDelay", &AI::GeneralAISettings::farAwayCheckDelay);
