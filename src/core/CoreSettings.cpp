/*
 * Loads the settings assets at startup and describes the settings types to the engine's data
 * layer. LoadSettingsAssets walks the Resources folder under the asset root and hands each JSON
 * file to the asset database by name. CoreSettings::Current in the header prefers the loaded
 * instance and falls back to Defaults here when there is none. The registrations at the end tie
 * field names to members, with the tools record nested inside the core asset.
 */
#include "src/core/CoreSettings.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "src/core/BunchFlyingUIData.h"

namespace Zub::Core {

void LoadSettingsAssets(Engine::Application& app) {
    const std::filesystem::path folder = app.Assets().Root() / "Resources";
    // With an error code passed in, a missing or unreadable folder makes the check false instead
    // of throwing, so a project without Resources simply loads nothing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::string> names;
    // Subfolders are not entered. The stem drops only the last extension: "Core.json" gives "Core"
    // and is loaded as "Resources/Core".
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory iteration order is unspecified, so sorting keeps the load order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) app.Assets().Load("Resources/" + name);
}

const CoreSettings& CoreSettings::Defaults() {
    // Built on the first call and deliberately never deleted, so references handed out stay valid
    // even while other statics are destroyed at exit.
    static const CoreSettings* defaults = new CoreSettings();
    return *defaults;
}

}  // namespace Zub::Core

using Zub::Core::CoreSettings;
using Zub::Core::ModelImporterMode;
using Zub::Core::ToolsSettings;

ENGINE_REGISTER_ENUM(Zub::Core::ModelImporterMode, {"Off", ModelImporterMode::Off},
                     {"Human", ModelImporterMode::Human},
                     {"NotAnimatedModel", ModelImporterMode::NotAnimatedModel},
                     {"AnimatedModel", ModelImporterMode::AnimatedModel},
                     {"AnimatedModelWithAvatar", ModelImporterMode::AnimatedModelWithAvatar});

ENGINE_REGISTER_RECORD(Zub::Core::ToolsSettings)
    .Field("palettePosition", &ToolsSettings::palettePosition)
    .Field("paletteSize", &ToolsSettings::paletteSize)
    .Field("showLeftTopBar", &ToolsSettings::showLeftTopBar)
    .Field("showMiddleTopBar", &ToolsSettings::showMiddleTopBar)
    .Field("showRightTopBar", &ToolsSettings::showRightTopBar)
    .Field("isKeeperOn", &ToolsSettings::isKeeperOn)
    .Field("separatorName", &ToolsSettings::separatorName)
    .Field("hideInternalButtons", &ToolsSettings::hideInternalButtons)
    .Field("shortcutsEnabled", &ToolsSettings::shortcutsEnabled)
    .Field("paletteUIWidthFactor", &ToolsSettings::paletteUIWidthFactor)
    .Field("rightButtonId", &ToolsSettings::rightButtonId)
    .Field("paletteSpacing1", &ToolsSettings::paletteSpacing1)
    .Field("paletteSpace", &ToolsSettings::paletteSpace)
    .Field("importerMode", &ToolsSettings::importerMode)
    .Field("defaultImportAvatar", &ToolsSettings::defaultImportAvatar)
    .Field("icons", &ToolsSettings::icons);

ENGINE_REGISTER_ASSET(Zub::Core::CoreSettings, Engine::Asset)
    .Field("nextLevelLoadDelay", &CoreSettings::nextLevelLoadDelay)
    .Min(0)
    .Unit("s")
    .Field("clearTweensOnSceneExit", &CoreSettings::clearTweensOnSceneExit)
    .Field("lazyRuntimeCreationEnabled", &CoreSettings::lazyRuntimeCreationEnabled)
    .Field("raycastDebugPauseEnabled", &CoreSettings::raycastDebugPauseEnabled)
    .Field("allocationEnabled", &CoreSettings::allocationEnabled)
    .Field("objectInteractorValidation", &CoreSettings::objectInteractorValidation)
    .Field("stateMachineOptimizedMode", &CoreSettings::stateMachineOptimizedMode)
    .Field("flyingUISettings", &CoreSettings::flyingUISettings)
    .Field("defaultBunchData", &CoreSettings::defaultBunchData)
    .Field("safeZoneOffset", &CoreSettings::safeZoneOffset)
    .Field("winReward", &CoreSettings::winReward)
    .Field("tools", &CoreSettings::tools);
