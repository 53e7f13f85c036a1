#pragma once
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

class NavMeshAgent;

// The application's navigation service: the baked mesh, its queries and the crowd that moves the
// agents in every fixed step (before the physics step, so bodies on agents follow at once).
class NavWorld : public Service {
public:
    explicit NavWorld(Application& app);
    ~NavWorld() override;

    NavMeshBakeResult Bake(const std::vector<NavTriangle>& triangles);
    void RequestBake() { dirty_ = true; }
    // Bakes from the active scene when the scene is new or a bake was requested.
    void EnsureBaked();
    const NavMeshBakeResult& LastBake() const { return last_; }
    bool HasMesh() const;
    NavMeshBuildSettings settings;

    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    NavMeshPath CalculatePath(Vector3 from, Vector3 to);
    std::vector<NavTriangle> Triangles();

    // Agents.
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, Vector3 target);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vector3 position);
    float RemainingDistance(const NavMeshAgent& agent) const;
    int AgentCount() const { return static_cast<int>(agents_.size()); }
    // Moves every agent by dt (the fixed step calls this).
    void StepCrowd(float dt);

    void FixedStep(float dt) override;
    void SceneUnloading(Scene&) override;
    void SceneLoaded(Scene&) override;

private:
    struct Impl;
    void Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void RequestMove(NavMeshAgent& agent);
    void SendParameters(NavMeshAgent& agent, bool force);

    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    NavMeshBakeResult last_;
    bool dirty_ = true;
    bool baking_ = false;
};

}  // namespace Engine
