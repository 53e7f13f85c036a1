/*
 * Converts between KeyCode values and their names through one table expanded from
 * ENGINE_KEY_CODES, so an enumerator's number is also its table index.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace Engine {
namespace {

constexpr std::array<std::string_view, KeyCodeCount> kKeyNames = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEY_CODES(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for most negative values, which a plain char
        // may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string KeyName(KeyCode key) {
    int index = static_cast<int>(key);
    // Count itself equals KeyCodeCount, so it too falls outside the table.
    if (index < 0 || index >= KeyCodeCount) return "None";
    return std::string(kKeyNames[index]);
}

KeyCode KeyCodeFromName(std::string_view name) {
    for (int i = 0; i < KeyCodeCount; ++i) {
        if (SameIgnoringCase(kKeyNames[i], name)) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace Engine
