#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/AssetDatabase.h"
#include "src/core/SmartScript.h"
#include "src/gameplay/ISpawner.h"

namespace Zub::Gameplay {

// Spawns through the spawner on its own object, found on first use.
class SpawnTrigger : public Engine::Behaviour {
public:
    Engine::SceneObject* Trigger();

protected:
    ISpawner* Spawner();

private:
    Engine::Ref<Engine::Component> _spawner;
};

// Spawns once, a while after the start.
class TimeSpawnTrigger : public SpawnTrigger {
public:
    float _delayBetweenSpawns = 0;

    void Start() override;
};

// Copies a template at its own place every so often, in game time, starting on the first frame.
class TimeSpawner : public Engine::Behaviour {
public:
    // A template asset or a scene object.
    Engine::Ref<Engine::Object> prefab;
    Engine::Vector2 _delayBetweenSpawns;
    double _timeOfNextSpawn = 0;

    void Update() override;
};

// Its own children are the templates; a spawn copies a random one at the spawner's position.
class CloneSpawner : public Engine::Behaviour, public ISpawner {
public:
    static constexpr const char* kNoChildren = "No children in spawner!";

    std::vector<Engine::Ref<Engine::SceneObject>> _prefabs;

    Engine::SceneObject* Spawn() override;
    void Start() override;
};

}  // namespace Zub::Gameplay

namespace Zub {

// A spawn copies a random template of its list at the spawner's position, under the spawner.
class PrefabSpawner : public Engine::Behaviour, public Gameplay::ISpawner {
public:
    std::vector<Engine::Ref<Engine::Object>> _prefabs;

    Engine::SceneObject* Spawn() override;
};

// The settings of a grid of copies; the grid is built while authoring, so at run time it rests.
class ArraySpawner : public Engine::Behaviour {
public:
    enum class AutoCountMode { None = 0, X = 1, XZ = 2 };

    Engine::Vector3 _count{1, 1, 1};
    Engine::Vector3 _step{1, 1, 1};
    Engine::Vector3 _rotation;
    std::vector<Engine::Ref<Engine::Object>> _prefabs;
    bool _autoRebuild = true;
    Engine::Vector3 _scale{1, 1, 1};
    bool _shuffle = true;
    bool _rebuildOnStart = false;
    Engine::Ref<Engine::Transform> _folder;
    bool _fromMiddle = false;
    AutoCountMode _autoCountMode = AutoCountMode::None;
    bool _showGizmo = true;
    bool _replayOnRebuild = false;
    Engine::Vector3 _scaleNoise;
    Engine::Vector3 _positionNoise;
    float _probability = 1;
};

}  // namespace Zub
