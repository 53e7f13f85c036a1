#pragma once
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"

namespace Zub {

// Switches an object on or off every time a player enters its trigger volume.
class SetActivityOnPlayerEnter : public Engine::Behaviour {
public:
    bool _activityStateOnPlayerEnter = true;
    Engine::Ref<Engine::SceneObject> _target;

    void OnTriggerEnter(Engine::Collider& other) override;
};

// Runs its scene-configured calls when a player enters its trigger volume (only the first time
// with _once).
class DoActionOnPlayerEnter : public Engine::Behaviour {
public:
    Engine::EventList _action;
    bool _once = true;

    int PlayerEntersCount() const { return _playerEntersCount; }
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    int _playerEntersCount = 0;
};

}  // namespace Zub
