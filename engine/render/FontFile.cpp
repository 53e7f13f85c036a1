/*
 * Picks the interface font's path, preferring the packaged file and asking fontconfig only when
 * that path is empty.
 */
#include "engine/render/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Locations.h"

namespace Engine {

std::string FindFontFile() {
    if (auto packed = PackagedFontFile(); !packed.empty()) return packed.string();
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string found;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"))) {
        // Fontconfig expects both substitutions to be done on the pattern before matching.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the match, so it is copied before the match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    // Without any font installed the configuration may still name a file that is not there.
    std::error_code error;
    // The error_code overload does not throw on a file system error; a failed check counts as no
    // font.
    if (!found.empty() && !std::filesystem::is_regular_file(found, error)) found.clear();
    return found;
}

}  // namespace Engine
