#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "src/utilities/ILazy.h"

namespace Engine {
class Application;
class Scene;
}  // namespace Engine

namespace Zub::Core {

// Every change of scene goes through here. In a level scene the change is announced with
// SceneLoading (listeners finish their work in OnPostgame), then the configured delay passes in
// game time, the tweens are cleared and the scene is replaced.
class SceneLoader : public Engine::Behaviour, public Utilities::ILazy {
public:
    // Set by the first request and never cleared: the loader goes away with its scene.
    bool _isSceneLoading = false;

    void ReloadCurrentScene();
    // Opens level scene `levelNumber` of the build list (scene 0 is no level); a number out of
    // 1..CountOfLevelsInGame opens level 1. Nothing opens when the build list has no level scene.
    void LoadLevel(int levelNumber);

    static std::string CurrentSceneName();
    static int CountOfLevelsInGame();
    // The level LoadLevel opens for a requested number.
    static int NormalizeLevelNumber(int levelNumber);

    // Whether a scene plays a level: only a level announces that it ends and waits before it
    // goes. The folder of the level object fills it in; without it no scene counts as one.
    static inline bool (*PlaysLevel)(Engine::Scene& scene) = nullptr;

private:
    void Load(const std::string& sceneName);
    static Engine::Routine LoadRoutine(Engine::Application& app, std::string sceneName);
};

}  // namespace Zub::Core
