#pragma once

namespace Engine {
class SceneObject;
}

namespace Zub::Gameplay {

// Anything that hands out a fresh (or reused) object on request.
class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual Engine::SceneObject* Spawn() = 0;
};

}  // namespace Zub::Gameplay
