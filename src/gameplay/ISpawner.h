#pragma once

namespace Engine {
class SceneObject;
}

namespace Zub::Gameplay {

// Something that hands out an object on request: a pool ring or a spawner.
class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual Engine::SceneObject* Spawn() = 0;
};

}  // namespace Zub::Gameplay
