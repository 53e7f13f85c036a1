#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"
#include "src/core/SingletonData.h"
#include "src/core/SmartScript.h"

// Data for the authoring tools. The running game keeps them as plain data; only
// PlayerSpawnUtilityPanel does something, when a level designer checks a level.
namespace Zub::Tools {

// A designer's list of favourite assets.
class AssetsPalette : public Core::SingletonData<AssetsPalette> {
public:
    std::vector<Engine::Ref<Engine::Asset>> _favourites;
};

}  // namespace Zub::Tools

namespace Zub {

// Puts the level's player at the chosen spawn point when the level is checked.
class PlayerSpawnUtilityPanel : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> _currentSpawn;
    // The authoring tools call this after a change; it moves the first Player to the spawn point.
    void OnValidate();
};

// Templates and an offset for a placement tool.
class PrefabPlacer : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::Asset>> _prefabs;
    Engine::Vector3 _offset;
    const std::vector<Engine::Ref<Engine::Asset>>& Prefabs() const { return _prefabs; }
    Engine::Vector3 Offset() const { return _offset; }
};

// Empty marks for finding objects by component kind.
class Tag1 : public Core::SmartScript {};
class Tag2 : public Core::SmartScript {};
class Tag3 : public Core::SmartScript {};
class Tag4 : public Core::SmartScript {};

}  // namespace Zub
