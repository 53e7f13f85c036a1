#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

class NavWorld;

// Walks its object over the navigation mesh toward a destination, steered with the other agents
// around it. Movement happens once per frame after Update; the object's position (plus baseOffset) and,
// with updateRotation, its heading follow the agent. An agent is on the mesh while it is enabled
// and its position lies on or near the mesh; moving the object in code teleports the agent.
//
// Bad data never stops the game: a destination with no mesh near it, an agent placed off the
// mesh and a scene without a mesh all leave the agent standing with status PathInvalid and a
// Problem() text that names the agent and the position.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    // Degrees per second the heading turns toward the direction of motion.
    float angularSpeed = 360.0f;
    // The agent stops once the remaining distance is this short.
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    // Height of the object's origin above the mesh.
    float baseOffset = 0.0f;
    bool updateRotation = true;

    ~NavMeshAgent() override;

    // False (and status PathInvalid) when the destination or the agent is not near the mesh.
    bool SetDestination(Vector3 target);
    // Where the agent is going: the destination snapped onto the mesh.
    Vector3 Destination() const { return destination_; }
    bool HasPath() const { return hasDestination_ && status_ != NavMeshPathStatus::PathInvalid; }
    // Distance along the path still to walk; 0 without a path or once arrived.
    float RemainingDistance() const;
    NavMeshPathStatus PathStatus() const { return status_; }
    // Drops the destination; the agent slows to a stop.
    void ResetPath();
    bool IsStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
    Vector3 Velocity() const { return velocity_; }
    // Puts the agent at the mesh point nearest to position; false when there is none near.
    bool Warp(Vector3 position);
    // Why the last request failed; empty when it did not.
    const std::string& Problem() const { return problem_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    NavWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    int listIndex_ = -1;
    Vector3 destination_;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool isStopped_ = false;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::string problem_;
    Vector3 velocity_;
    Vector3 written_;  // where the agent last put its object
    float sentMaxSpeed_ = -1, sentAcceleration_ = -1, sentRadius_ = -1, sentHeight_ = -1;
};

}  // namespace Engine
