#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

class Scene;

// How the walkable surface is found in the scene's static geometry.
struct NavMeshBuildSettings {
    // The agent the surface is shrunk for: walls are kept this far away.
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    // Highest step an agent walks up.
    float agentClimb = 0.4f;
    // Steepest walkable slope, in degrees.
    float agentSlope = 45.0f;
    // Horizontal and vertical size of the cells the geometry is sampled in.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
};

// The result of a bake: how much walkable surface was found, or why there is none.
struct NavMeshBakeResult {
    bool ok = false;
    int polygons = 0;
    int sourceTriangles = 0;
    // Empty when ok.
    std::string error;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

// Complete: the path reaches the destination. Partial: it ends at the reachable point nearest
// to it. Invalid: there is no path (no mesh, or start or end are not near it).
enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // From the start to the end, both snapped onto the mesh; empty when invalid.
    std::vector<Vector3> corners;
    float Length() const;
};

// A triangle of walkable or blocking geometry, in world space.
struct NavTriangle {
    Vector3 a, b, c;
};

// The current application's navigation mesh. It is baked from the scene's static colliders (those
// without a body, triggers left out) the first time it is needed after a scene load, and again
// when asked; agents in the crowd are put back onto the new mesh.
class NavMesh {
public:
    static NavMeshBuildSettings Settings();
    // Takes effect at the next bake.
    static void SetSettings(const NavMeshBuildSettings& settings);
    // Bakes now from the active scene.
    static NavMeshBakeResult Bake();
    // Bakes now from the given triangles (tools, benchmarks).
    static NavMeshBakeResult Bake(const std::vector<NavTriangle>& triangles);
    // Bakes before agents next move or a query next asks.
    static void RequestBake();
    static const NavMeshBakeResult& LastBake();
    static bool HasMesh();

    // The nearest point of the mesh within maxDistance of source.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    static NavMeshPath CalculatePath(Vector3 from, Vector3 to);
    // The walkable triangles, for drawing and checks.
    static std::vector<NavTriangle> Triangles();

    // The triangles the bake reads from the active scene's static colliders.
    static std::vector<NavTriangle> SceneGeometry();
    static std::vector<NavTriangle> SceneGeometry(const Scene& scene);
};

}  // namespace Engine
