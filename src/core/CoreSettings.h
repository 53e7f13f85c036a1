#pragma once
#include "src/core/FlyingUISettings.h"
#include "src/core/SingletonData.h"
#include "src/core/ToolsSettings.h"
#include "src/core/WinReward.h"

namespace Zub::UI {
class BunchFlyingUIData;
}

namespace Zub::Core {

// Switches of the framework itself; read on every notification and scene load.
class CoreSettings : public SingletonData<CoreSettings> {
public:
    // Scenes
    float nextLevelLoadDelay = 0;
    bool clearTweensOnSceneExit = true;
    // Code
    bool lazyRuntimeCreationEnabled = true;
    bool raycastDebugPauseEnabled = false;
    bool allocationEnabled = true;
    bool objectInteractorValidation = true;
    bool stateMachineOptimizedMode = false;
    // UI
    Utils::FlyingUISettings flyingUISettings;
    Engine::Ref<UI::BunchFlyingUIData> defaultBunchData;
    int safeZoneOffset = -90;
    // Gameplay
    Utils::WinReward winReward;
    ToolsSettings tools;

    // The loaded asset, or the construction defaults while it is missing, so that the state
    // machine and the lookups keep working in a project without the file.
    static const CoreSettings& Current() {
        if (const CoreSettings* s = Instance()) return *s;
        return Defaults();
    }

private:
    static const CoreSettings& Defaults();
};

}  // namespace Zub::Core
