/*
 * Keeps a map of named texts and a version counter in a service of the current application. The
 * static methods reach it through Current, which gives null when no application runs; writes are
 * then dropped and reads come back empty or 0. Versions are comparable only within one
 * application, as each starts from 0.
 */
#include "engine/platform/WatchValues.h"

#include <cstdio>

#include "engine/core/Application.h"

namespace Engine {

namespace {
// One application's values: a run never sees what an earlier one published.
class WatchList : public Service {
public:
    explicit WatchList(Application&) {}
    std::map<std::string, std::string> values;
    unsigned long version = 0;
};
ENGINE_REGISTER_SERVICE(WatchList);

WatchList* Current() {
    Application* app = Application::TryCurrent();
    return app ? &app->Get<WatchList>() : nullptr;
}
}  // namespace

void WatchValues::Set(const std::string& name, const std::string& text) {
    WatchList* list = Current();
    if (!list) return;
    auto& slot = list->values[name];
    if (slot == text) return;
    slot = text;
    ++list->version;
}

void WatchValues::Set(const std::string& name, float value) {
    char buffer[32];
    // Four significant digits: 0.123456 becomes "0.1235". Smaller changes yield the same text and
    // so leave the version alone.
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    Set(name, std::string(buffer));
}

void WatchValues::Remove(const std::string& name) {
    // Removing an unknown name erases nothing and does not bump the version.
    if (WatchList* list = Current(); list && list->values.erase(name)) ++list->version;
}

void WatchValues::Clear() {
    if (WatchList* list = Current()) {
        list->values.clear();
        ++list->version;
    }
}

bool WatchValues::Has(const std::string& name) {
    WatchList* list = Current();
    return list && list->values.count(name) != 0;
}

std::string WatchValues::Get(const std::string& name) {
    WatchList* list = Current();
    if (!list) return {};
    auto it = list->values.find(name);
    return it == list->values.end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& WatchValues::All() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::map<std::string, std::string> none;
    WatchList* list = Current();
    return list ? list->values : none;
}

unsigned long WatchValues::Version() {
    WatchList* list = Current();
    return list ? list->version : 0;
}

}  // namespace Engine
