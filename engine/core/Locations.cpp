/*
 * Finds the game's data relative to the running executable rather than the working directory,
 * asking the file system afresh on each call and reporting failure through the returned path
 * instead of file-system exceptions.
 */
#include "engine/core/Locations.h"

#include <cstdlib>
#include <system_error>

namespace Engine {

std::filesystem::path ProgramDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path DefaultAssetsDir() {
    // An empty variable counts as unset; any other value is returned as it stands, without a check
    // for build.json.
    if (const char* env = std::getenv("THUMBDUEL_ASSETS"); env && *env) return env;
    // If this comes back empty, the candidates below become relative paths and so resolve against
    // the working directory.
    const std::filesystem::path dir = ProgramDir();
    const std::filesystem::path installed = dir / ".." / "share" / "thumbduel" / "assets";
    for (const auto& candidate : {installed, dir / "assets", dir / ".." / "assets"}) {
        std::error_code error;
        // The error overload makes an unreadable candidate count as absent, so the search moves on
        // instead of throwing.
        if (std::filesystem::is_regular_file(candidate / "build.json", error))
            return candidate.lexically_normal();
    }
    return installed.lexically_normal();
}

std::filesystem::path PackagedFontFile() {
    // Normalising is purely textual: /opt/x/bin/../share becomes /opt/x/share.
    const std::filesystem::path font =
        (ProgramDir() / ".." / "share" / "thumbduel" / "fonts" / "DejaVuSans.ttf").lexically_normal();
    std::error_code error;
    return std::filesystem::is_regular_file(font, error) ? font : std::filesystem::path();
}

}  // namespace Engine
