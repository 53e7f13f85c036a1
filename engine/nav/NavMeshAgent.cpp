/*
 * Connects an agent component to the NavWorld that moves it: enabling adds the agent, disabling or
 * destroying removes it. Requests go through world_, and each has its own fallback for when that
 * pointer is null.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/nav/NavWorld.h"

namespace Engine {

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->Remove(*this);
}

// Uses the application that owns this object's scene, not the current one.
void NavMeshAgent::OnEnable() { Application::Of(GetScene()).Get<NavWorld>().Add(*this); }

void NavMeshAgent::OnDisable() {
    if (world_) world_->Remove(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!world_) {
        status_ = NavMeshPathStatus::PathInvalid;
        problem_ =
            "NavMeshAgent on '" + GameObject().Name() + "' is switched off and cannot take a destination";
        return false;
    }
    return world_->SetDestination(*this, target);
}

float NavMeshAgent::RemainingDistance() const { return world_ ? world_->RemainingDistance(*this) : 0.0f; }

void NavMeshAgent::ResetPath() {
    if (world_) world_->ResetPath(*this);
    // Cleared even without a world, so HasPath() is false afterwards in either case.
    hasDestination_ = false;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!world_) {
        // The object still moves, to the exact position without snapping, though the result is
        // false.
        GetTransform().SetPosition(position);
        return false;
    }
    return world_->Warp(*this, position);
}

// Only the tuning values are registered; path state such as destination_ is left out.
ENGINE_REGISTER_COMPONENT(NavMeshAgent, Behaviour)
    .Field("speed", &NavMeshAgent::speed)
    .Field("acceleration", &NavMeshAgent::acceleration)
    .Field("angularSpeed", &NavMeshAgent::angularSpeed)
    .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
    .Field("radius", &NavMeshAgent::radius)
    .Field("height", &NavMeshAgent::height)
    .Field("baseOffset", &NavMeshAgent::baseOffset)
    .Field("updateRotation", &NavMeshAgent::updateRotation);

}  // namespace Engine
