#pragma once
#include <string>

#include "src/core/GameStateMachineUser.h"
#include "src/progression/TrackableValue.h"

namespace Zub::Gameplay {

// Describes the level being played. A scene with an active Level is a level scene; menus and
// loader scenes have none.
class Level : public Core::GameStateMachineUser {
public:
    // Use -1 for non-level scene like menu, etc
    int _sceneNumber = -1;
    Databases::TrackableValue<float> RewardMultiplier{1.0f};

    int SceneNumber() const { return _sceneNumber; }
    int GetNextSceneNumber() const { return _sceneNumber + 1; }
    // The coins this level pays when won: the core settings' reward for the levels passed so
    // far, times the present multiplier.
    float Reward();

    // The whole number after the last "_" of the active scene's name (the whole name when there
    // is no "_"); -1 when that is not a whole number or no scene is loaded.
    static int ActiveSceneNumber();
    static int SceneNumberOf(const std::string& sceneName);
    static bool IsValid() { return ActiveSceneNumber() != -1; }
};

}  // namespace Zub::Gameplay
