#include "src/core/SceneLoader.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

SceneLoader* CommonGameplayFacade::_sceneLoader() { return LazySingleton<SceneLoader>(); }

std::string SceneLoader::CurrentSceneName() {
    Engine::Application& app = Engine::Application::Current();
    return app.HasActiveScene() ? app.ActiveScene().Name() : std::string();
}

int SceneLoader::CountOfLevelsInGame() { return Engine::Application::Current().SceneCount() - 1; }

int SceneLoader::NormalizeLevelNumber(int levelNumber) {
    if (levelNumber <= 0 || levelNumber > CountOfLevelsInGame()) return 1;
    return levelNumber;
}

void SceneLoader::ReloadCurrentScene() { Load(CurrentSceneName()); }

void SceneLoader::LoadLevel(int levelNumber) {
    const int level = NormalizeLevelNumber(levelNumber);
    if (level > CountOfLevelsInGame()) return;
    Load(Engine::Application::Current().SceneNameAt(level));
}

void SceneLoader::Load(const std::string& sceneName) {
    // A second request while loading (two finish buttons in one frame, the claim and its
    // button) is merged into the first.
    if (_isSceneLoading) return;
    _isSceneLoading = true;
    // Bound to the loader's life only: switching its object off must not cancel a load, but a
    // scene replaced by other means must not be reloaded by a leftover routine.
    Engine::StartRoutine(*this, LoadRoutine(sceneName), Engine::RoutineStop::OnDestroy);
}

Engine::Routine SceneLoader::LoadRoutine(std::string sceneName) {
    if (CommonGameplayFacade::_level()) {
        if (GameStateMachine* machine = CommonGameplayFacade::_stateMachine())
            machine->Push(std::make_shared<SceneLoading>());
        const float delay = CoreSettings::Current().nextLevelLoadDelay;
        if (delay > 0) co_await Engine::Seconds(delay);
        if (CoreSettings::Current().clearTweensOnSceneExit) {
            Engine::Tweens::KillAll();
            Engine::Tweens::Clear();
        }
    }
    Engine::Application::Current().LoadScene(sceneName);
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::SceneLoader, Engine::Behaviour)
    .Field("_isSceneLoading", &Zub::Core::SceneLoader::_isSceneLoading)
    .Operation("ReloadCurrentScene", &Zub::Core::SceneLoader::ReloadCurrentScene)
    .Operation("LoadLevel", &Zub::Core::SceneLoader::LoadLevel);
