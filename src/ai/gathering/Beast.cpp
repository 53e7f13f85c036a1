/*
 * Sends the agent to its next waypoint once less than 1 unit of the way remains.
 */
#include "src/ai/gathering/Beast.h"

#include "engine/data/Register.h"

void Beast::Update() {
    Engine::NavMeshAgent* agent = _agent.Get();
    if (!agent || _destinations.empty() || agent->RemainingDistance() >= 1) return;
    // With 3 waypoints, 2 is followed by 0. The index advances before use, so waypoint 1 is the
    // first goal.
    _index = (_index + 1) % static_cast<int>(_destinations.size());
    if (Engine::Transform* next = _destinations[_index].Get()) agent->SetDestination(next->Position());
}

ENGINE_REGISTER_COMPONENT(Beast, Engine::Behaviour).Field("_destinations", &Beast::_destinations);
