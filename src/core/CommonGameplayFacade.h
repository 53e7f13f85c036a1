#pragma once
#include "engine/core/Application.h"
#include "src/core/CoreSettings.h"
#include "src/core/GameStateMachine.h"
#include "src/core/GameplaySettings.h"
#include "src/core/HapticSettings.h"
#include "src/utilities/LazySugar.h"

class EnemyFightSystem;

namespace Engine {
class Camera;
}
namespace Zub::Databases {
class GameProgressionDatabase;
}
namespace Zub::Gameplay {
class Level;
}
namespace Zub {
class PoolHub;
class FlyingUISpawner;
class Player;
}  // namespace Zub

namespace Zub::Core {

class SceneLoader;
class RoutineResolver;

// The one way scripts reach the scene's singletons and the settings. Each singleton is found on
// first use and cached until it is destroyed (at the latest by the next scene load); in steady
// state an access is one liveness test.
class CommonGameplayFacade {
public:
    static GameStateMachine* _stateMachine() {
        if (GameStateMachine* m = _stateMachineCache.Get()) return m;
        return ResolveLazy(_stateMachineCache);
    }
    // The machine if the scene has one, never creating it: for code that runs while a scene is
    // being torn down.
    static GameStateMachine* ExistingStateMachine() {
        if (GameStateMachine* m = _stateMachineCache.Get()) return m;
        return Resolve(_stateMachineCache);
    }

    static CoreSettings* _coreData() { return CoreSettings::Instance(); }
    static GameplaySettings* _gameData() { return GameplaySettings::Instance(); }
    static HapticSettings* _hapticData() { return HapticSettings::Instance(); }

    // The accessors of the other scene singletons are declared here and defined beside their
    // classes, each with its own cache (cleared by a static reset there), on ResolveLazy for the
    // ILazy kinds and on Resolve for the others (_enemyFightSystem, _db, _level, _flyingSpawner,
    // _poolHub, _mainCamera, _player).
    static SceneLoader* _sceneLoader();
    static RoutineResolver* _routineResolver();
    static Databases::GameProgressionDatabase* _db();
    static Gameplay::Level* _level();
    static ::EnemyFightSystem* _enemyFightSystem();
    static PoolHub* _poolHub();
    static FlyingUISpawner* _flyingSpawner();
    static Player* _player();
    // The camera on the first object carrying MainCameraMark.
    static Engine::Camera* _mainCamera();

    // Finds (and may create) an ILazy singleton and caches it; none is cached too, so the search
    // runs again on the next access.
    template <class T>
    static T* ResolveLazy(Engine::Ref<T>& cache) {
        cache = Utilities::LazySugar::FindLazy<T>();
        return cache.Get();
    }
    // Finds the first active T of the scene, never creating one.
    template <class T>
    static T* Resolve(Engine::Ref<T>& cache) {
        T* found = nullptr;
        if (Engine::Application::HasCurrent() && Engine::Application::Current().HasActiveScene())
            found = Engine::Application::Current().ActiveScene().FindFirst<T>();
        cache = found;
        return found;
    }

    // Drops the state machine's cache; each application does this when it starts.
    static void ResetCaches();

private:
    static inline Engine::Ref<GameStateMachine> _stateMachineCache;
};

}  // namespace Zub::Core
