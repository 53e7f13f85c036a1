#pragma once
#include <filesystem>

namespace Engine {

// The folder of the running program; empty when the system cannot tell.
std::filesystem::path ProgramDir();

// The assets folder when none is given: THUMBDUEL_ASSETS, else the first folder holding build.json
// among <program>/../share/thumbduel/assets (installed), <program>/assets and <program>/../assets
// (a build tree, which links them to its sources). When none holds one, the installed place, so
// that a refusal names where the game looked.
std::filesystem::path DefaultAssetsDir();

// The game's own copy of its font (packed into the archive), when there is one.
std::filesystem::path PackagedFontFile();

}  // namespace Engine
