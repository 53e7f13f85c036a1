#include "engine/platform/Quelvane.h"

#include "engine/core/Application.h"
#include "engine/platform/AnalyticsLog.h"

namespace Engine {

Quelvane& Quelvane::Instance() {
    Application::Current();  // throws when none runs
    static Quelvane facade;
    return facade;
}

void Quelvane::TrackProgressionEvent(ProgressionStatus status, const std::string& progression01, int score) {
    Application::Current().Get<AnalyticsLog>().Record("progression", progression01, static_cast<int>(status),
                                                      score);
}

void Quelvane::TrackDesignEvent(const std::string& eventName, float eventValue) {
    Application::Current().Get<AnalyticsLog>().Record("design", eventName, 0, eventValue);
}

}  // namespace Engine
