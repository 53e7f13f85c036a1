#pragma once
#include <deque>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/gameplay/ISpawner.h"

namespace Zub::Gameplay {

// A fixed ring of copies handed out in turn, reused whether or not the last user is done.
class ObjectPool : public Engine::Behaviour, public ISpawner {
public:
    // A template asset or a scene object to copy.
    Engine::Ref<Engine::Object> _prefab;
    int _size = 0;

    // (Re)builds the ring; copies of an earlier ring are destroyed, in use or not.
    void Init(Engine::Object* prefab, int size);
    Engine::SceneObject* Spawn() override;
    int RingSize() const { return _reservedObjects ? static_cast<int>(_reservedObjects->size()) : 0; }

private:
    std::optional<std::deque<Engine::Ref<Engine::SceneObject>>> _reservedObjects;
};

}  // namespace Zub::Gameplay
