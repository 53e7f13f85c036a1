#pragma once

namespace Engine {
class SceneObject;
}

namespace Zub::Gameplay {

// Something a collector takes by touching it.
class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual bool IsPicked() const = 0;
    // `owner` is the collector's object.
    virtual void Pick(Engine::SceneObject* owner) = 0;
};

}  // namespace Zub::Gameplay
