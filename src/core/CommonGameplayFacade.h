#pragma once
#include "engine/core/Application.h"
#include "src/core/CoreSettings.h"
#include "src/core/GameStateMachine.h"
#include "src/core/GameplaySettings.h"
#include "src/core/HapticSettings.h"
#include "src/utilities/AppOf.h"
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
// first use and held by the scene until it is destroyed (Engine::Scene::Singleton); a new scene
// holds none, so the first access there finds the new one. In steady state an access is one
// liveness test.
class CommonGameplayFacade {
public:
    static GameStateMachine* _stateMachine() { return Singleton<GameStateMachine>(OrMade{}); }
    // The machine if the scene has one, never creating it: for code that runs while a scene is
    // being torn down.
    static GameStateMachine* ExistingStateMachine() { return Singleton<GameStateMachine>(); }

    static CoreSettings* _coreData() { return CoreSettings::Instance(); }
    static GameplaySettings* _gameData() { return GameplaySettings::Instance(); }
    static HapticSettings* _hapticData() { return HapticSettings::Instance(); }

    // The accessors of the other scene singletons are declared here and defined beside their
    // classes, on Singleton (with OrMade for the ILazy kinds: _sceneLoader, _routineResolver)
    // (_enemyFightSystem, _db, _level, _flyingSpawner, _poolHub, _mainCamera, _player).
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

    // The running application's scene; none before the first load or without an application.
    [[gnu::always_inline]] static Engine::Scene* ActiveScene() { return Utilities::RunningScene(); }
    // The running scene's singleton as found (Engine::Scene::Singleton): its first active T,
    // never made; none is held too, so the search runs again on the next access.
    template <class T>
    [[gnu::always_inline]] static T* Singleton() {
        Engine::Scene* scene = ActiveScene();
        return scene ? scene->Singleton<T>() : nullptr;
    }
    // Asks for an ILazy kind, made when the scene lacks it (LazySugar::FindLazy).
    struct OrMade {};
    template <class T>
    [[gnu::always_inline]] static T* Singleton(OrMade) {
        Engine::Scene* scene = ActiveScene();
        if (!scene) return nullptr;
        return scene->Singleton<T>([scene] { return Utilities::LazySugar::FindLazy<T>(*scene); });
    }
};

}  // namespace Zub::Core
