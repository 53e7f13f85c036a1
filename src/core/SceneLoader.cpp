#include "src/core/SceneLoader.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

SceneLoader* CommonGameplayFacade::_sceneLoader() { return Singleton<SceneLoader>(OrMade{}); }

std::string SceneLoader::CurrentSceneName() {
    Engine::Application& app = Engine::Application::Current();
    return app.HasActiveScene() ? app.ActiveScene().Name() : std::string();
}

namespace {
int LevelScenes(Engine::Application& app) { return app.SceneCount() - 1; }
int Normalized(int levelNumber, int levelScenes) {
    return levelNumber <= 0 || levelNumber > levelScenes ? 1 : levelNumber;
}
}  // namespace

int SceneLoader::CountOfLevelsInGame() { return LevelScenes(Engine::Application::Current()); }

int SceneLoader::NormalizeLevelNumber(int levelNumber) {
    return Normalized(levelNumber, CountOfLevelsInGame());
}

void SceneLoader::ReloadCurrentScene() { Load(GetScene().Name()); }

void SceneLoader::LoadLevel(int levelNumber) {
    Engine::Application& app = Utilities::AppOf(*this);
    const int levelScenes = LevelScenes(app);
    const int level = Normalized(levelNumber, levelScenes);
    if (level > levelScenes) return;
    Load(app.SceneNameAt(level));
}

void SceneLoader::Load(const std::string& sceneName) {
    // A second request while loading (two finish buttons in one frame, the claim and its
    // button) is merged into the first.
    if (_isSceneLoading) return;
    _isSceneLoading = true;
    // Bound to the loader's life only: switching its object off must not cancel a load, but a
    // scene replaced by other means must not be reloaded by a leftover routine.
    Engine::StartRoutine(*this, LoadRoutine(Utilities::AppOf(*this), sceneName),
                         Engine::RoutineStop::OnDestroy);
}

Engine::Routine SceneLoader::LoadRoutine(Engine::Application& app, std::string sceneName) {
    if (PlaysLevel && app.HasActiveScene() && PlaysLevel(app.ActiveScene())) {
        if (GameStateMachine* machine = CommonGameplayFacade::_stateMachine())
            machine->Push(std::make_shared<SceneLoading>());
        const float delay = CoreSettings::Current().nextLevelLoadDelay;
        if (delay > 0) co_await Engine::Seconds(delay);
        if (CoreSettings::Current().clearTweensOnSceneExit) {
            Engine::Tweens::KillAll();
            Engine::Tweens::Clear();
        }
    }
    app.LoadScene(sceneName);
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::SceneLoader, Engine::Behaviour)
    .Field("_isSceneLoading", &Zub::Core::SceneLoader::_isSceneLoading)
    .Operation("ReloadCurrentScene", &Zub::Core::SceneLoader::ReloadCurrentScene)
    .Operation("LoadLevel", &Zub::Core::SceneLoader::LoadLevel);
