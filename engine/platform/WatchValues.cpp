#include "engine/platform/WatchValues.h"

#include <cstdio>

#include "engine/core/Application.h"

namespace Engine {

namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}
unsigned long version = 0;
[[maybe_unused]] const bool resetRegistered = (Application::AddStaticReset([] {
                                                   Values().clear();
                                                   ++version;
                                               }),
                                               true);
}  // namespace

void WatchValues::Set(const std::string& name, const std::string& text) {
    auto& slot = Values()[name];
    if (slot == text) return;
    slot = text;
    ++version;
}

void WatchValues::Set(const std::string& name, float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    Set(name, std::string(buffer));
}

void WatchValues::Remove(const std::string& name) {
    if (Values().erase(name)) ++version;
}

void WatchValues::Clear() {
    Values().clear();
    ++version;
}

bool WatchValues::Has(const std::string& name) { return Values().count(name) != 0; }

std::string WatchValues::Get(const std::string& name) {
    auto it = Values().find(name);
    return it == Values().end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& WatchValues::All() { return Values(); }

unsigned long WatchValues::Version() { return version; }

}  // namespace Engine
