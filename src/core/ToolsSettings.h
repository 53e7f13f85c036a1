/*
 * Holds the authoring tools' layout, switches and import choices as plain data with defaults, plus
 * queries that derive from importerMode what an import supports.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

namespace Zub::Core {

// The numbers are explicit, so adding a mode in between does not shift the values of the others.
enum class ModelImporterMode : int32_t {
    Off = 0,
    Human = 1,
    NotAnimatedModel = 2,
    AnimatedModel = 3,
    AnimatedModelWithAvatar = 4,
};

// Preferences of the authoring tools; the running game never reads them.
struct ToolsSettings {
    Engine::Vector2 palettePosition{1200, 25};
    Engine::Vector2 paletteSize{300, 835};
    bool showLeftTopBar = true;
    bool showMiddleTopBar = true;
    bool showRightTopBar = true;
    bool isKeeperOn = true;
    std::string separatorName = "--------------------";
    bool hideInternalButtons = false;
    bool shortcutsEnabled = false;
    float paletteUIWidthFactor = 0.4f;
    int rightButtonId = -1;
    int paletteSpacing1 = 11;
    int paletteSpace = 8;
    ModelImporterMode importerMode = ModelImporterMode::Off;
    Engine::Ref<Engine::Asset> defaultImportAvatar;
    std::vector<Engine::Ref<Engine::Asset>> icons;

    bool IsImporterOn() const { return importerMode != ModelImporterMode::Off; }
    // Lists the modes that qualify, so a newly added mode has no avatar support until it is named
    // here.
    bool IsImporterSupportsAvatars() const {
        return importerMode == ModelImporterMode::Human ||
               importerMode == ModelImporterMode::AnimatedModelWithAvatar;
    }
    // Works by exclusion, unlike the avatar query: Human, AnimatedModel and
    // AnimatedModelWithAvatar pass, and a newly added mode would pass too.
    bool IsImporterSupportsAnimations() const {
        return importerMode != ModelImporterMode::Off && importerMode != ModelImporterMode::NotAnimatedModel;
    }
};

}  // namespace Zub::Core
