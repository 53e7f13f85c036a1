#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

// Walks a loop of waypoints over the navigation mesh; gatherers run from it.
class Beast : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::Transform>> _destinations;

    void Awake() override { _agent = GetComponent<Engine::NavMeshAgent>(); }
    void Update() override;
    int Index() const { return _index; }

private:
    Engine::Ref<Engine::NavMeshAgent> _agent;
    int _index = 0;
};
