#pragma once
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

class NavMeshAgent;

// The application's navigation service: the baked mesh, its queries and the crowd that moves the
// agents once per frame, right after Update, by the frame's game time. Moving per frame (not per
// physics step) lets scripts see an agent move in every frame in which it walks.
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
    // Moves every agent by dt (each frame calls this).
    void StepCrowd(float dt);

    void AfterUpdate() override;
    void SceneUnloading(Scene&) override;
    void SceneLoaded(Scene&) override;

private:
    struct Impl;
    void Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    // Doubles the crowd, keeping every placed agent as it is; false when there is no memory.
    bool GrowCrowd();
    void RequestMove(NavMeshAgent& agent);
    void SendParameters(NavMeshAgent& agent, bool force);

    Application& app_;
    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    NavMeshBakeResult last_;
    bool dirty_ = true;
    bool baking_ = false;
};

}  // namespace Engine
