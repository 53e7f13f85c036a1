#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Engine::PlatformClasses {

// Reads a static integer field of a class of the phone's platform ("android.os.Build$VERSION",
// "SDK_INT"). Empty where there is no such platform (a desktop); throws when the platform is
// there but the read fails.
using StaticIntReader =
    std::function<std::optional<int>(const std::string& className, const std::string& field)>;

std::optional<int> ReadStaticInt(const std::string& className, const std::string& field);

// Replaces the current application's reader (tests, and a phone build that wires the real
// bridge at launch); an empty function brings back the desktop one. Throws when no application
// runs.
void SetStaticIntReader(StaticIntReader reader);

}  // namespace Engine::PlatformClasses
