/*
 * Sends the level's start to the analytics service, and on a win or a loss the matching status and
 * the time taken. Start has to run before a result, since it records the time and level number
 * that SendResult uses.
 */
#include "src/tools/AnalyticsNuro.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/platform/Quelvane.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/AppOf.h"

namespace Zub {

using Status = Engine::Quelvane::ProgressionStatus;

void AnalyticsNuro::Start() {
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    _timeSinceStart = app.Time();
    Databases::GameProgressionDatabase* db = Core::CommonGameplayFacade::_db();
    // Read once and kept, because a win raises the passed count this number comes from: with 4
    // passed the level is 5, but asking again after the win was counted would give 6.
    _levelNumber = Databases::GameProgressionDatabase::LevelNumber(db);
    app.Get<Engine::Quelvane>().TrackProgressionEvent(Status::Start, "Level " + std::to_string(_levelNumber),
                                                      0);
}

void AnalyticsNuro::OnGameWin() { SendResult(true); }
void AnalyticsNuro::OnGameLose() { SendResult(false); }

void AnalyticsNuro::SendResult(bool won) {
    const std::string number = std::to_string(_levelNumber);
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    auto& services = app.Get<Engine::Quelvane>();
    services.TrackProgressionEvent(won ? Status::Complete : Status::Fail, "Level " + number, 0);
    // Measured in game time from this component's Start, so any wait before the game begins
    // running is included.
    services.TrackDesignEvent("Levels:Duration:" + number, static_cast<float>(app.Time() - _timeSinceStart));
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::AnalyticsNuro, Zub::Core::GameStateMachineUser)
    .Field("_logging", &Zub::AnalyticsNuro::_logging)
    .Field("_appName", &Zub::AnalyticsNuro::_appName)
    .Field("_companyName", &Zub::AnalyticsNuro::_companyName)
    .Field("_bundleId", &Zub::AnalyticsNuro::_bundleId)
    .Field("_bundleVersion", &Zub::AnalyticsNuro::_bundleVersion)
    .Field("_sceneLoader", &Zub::AnalyticsNuro::_sceneLoader);

ENGINE_REGISTER_COMPONENT(Zub::Analytics, Zub::Core::GameStateMachineUser);
