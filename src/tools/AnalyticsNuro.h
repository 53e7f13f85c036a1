#pragma once
#include <string>

#include "engine/core/Object.h"
#include "src/core/GameStateMachineUser.h"

namespace Zub::Core {
class SceneLoader;
}

namespace Zub {

// Reports the level's start, and its completion or failure with the time played, to the
// publisher's services. Runs after every other component, so the level is fully built when it
// reads the level number.
class AnalyticsNuro : public Core::GameStateMachineUser {
public:
    // Set-up values of the services; the game itself does not read them.
    bool _logging = false;
    std::string _appName;
    std::string _companyName = "Zub Games";
    std::string _bundleId = "zub.games.proto";
    int _bundleVersion = 1;
    Engine::Ref<Core::SceneLoader> _sceneLoader;

    double _timeSinceStart = 0;
    int _levelNumber = 0;

    int ExecutionOrder() const override { return 199; }
    void Start() override;
    void OnGameWin() override;
    void OnGameLose() override;

private:
    void SendResult(bool won);
};

// Kept for levels that carry it; it reports nothing.
class Analytics : public Core::GameStateMachineUser {};

}  // namespace Zub
