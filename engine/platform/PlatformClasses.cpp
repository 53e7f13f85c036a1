#include "engine/platform/PlatformClasses.h"

#include "engine/core/Application.h"

namespace Engine::PlatformClasses {

namespace {
StaticIntReader& Reader() {
    static StaticIntReader reader;
    return reader;
}
[[maybe_unused]] const bool resetRegistered = (Application::AddStaticReset([] { Reader() = {}; }), true);
}  // namespace

std::optional<int> ReadStaticInt(const std::string& className, const std::string& field) {
    if (const StaticIntReader& r = Reader()) return r(className, field);
    return std::nullopt;
}

void SetStaticIntReader(StaticIntReader reader) { Reader() = std::move(reader); }

}  // namespace Engine::PlatformClasses
