/*
 * Forwards the game's progression and design events to the AnalyticsLog of the application that
 * owns this service; Instance looks up the current application's service.
 */
#include "engine/platform/Quelvane.h"

#include "engine/core/Application.h"
#include "engine/platform/AnalyticsLog.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(Quelvane);

Quelvane& Quelvane::Instance() { return Application::Current().Get<Quelvane>(); }

void Quelvane::TrackProgressionEvent(ProgressionStatus status, const std::string& progression01, int score) {
    app_.Get<AnalyticsLog>().Record("progression", progression01, static_cast<int>(status), score);
}

void Quelvane::TrackDesignEvent(const std::string& eventName, float eventValue) {
    // Design events carry no status, so 0 fills that argument.
    app_.Get<AnalyticsLog>().Record("design", eventName, 0, eventValue);
}

}  // namespace Engine
