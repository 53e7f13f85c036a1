#pragma once
#include "engine/data/AssetDatabase.h"
#include "src/core/SingletonData.h"

namespace AI {

// Switches for every agent of the game and their debug display.
class GeneralAISettings : public Zub::Core::SingletonData<GeneralAISettings> {
public:
    // Off: no agent ticks (their states are kept).
    bool isAIEnabled = true;
    // Each agent shows its current state on a label made from debugCanvasPrefab.
    bool fsmDebugEnabled = false;
    Engine::Ref<Engine::Prefab> debugCanvasPrefab;
    // Kept for the settings files; the agents judge standstill by position instead.
    float stuckSpeed = 0.5f;
    float farAwayCheckDelay = 2;

    // The loaded asset, or the construction defaults while it is missing.
    static const GeneralAISettings& Current();
};

}  // namespace AI
