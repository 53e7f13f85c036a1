// Navigation: baking a field with obstacles, a path across it, and one step of a walking crowd,
// beside the same crowd driven straight through Detour.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace Engine;

// A 50 x 50 m floor with 100 boxes of 1-2 m scattered over it (the same every run).
struct Field {
    std::unique_ptr<Application> app;
    // Points into the application above and is good only while that lives.
    Scene* scene = nullptr;

    Field() {
        app = std::make_unique<Application>(BenchSupport::Headless());
        scene = &app->CreateScene("Field");
        SceneObject* floor = scene->CreateObject("Floor");
        // The floor is 1 m thick, so a centre at -0.5 puts its top at y = 0, the height Open()
        // samples at.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
        // The fixed seed repeats the layout, and Open() goes on drawing from the same sequence. An
        // extra draw anywhere in between would shift the start points and destinations that
        // follow.
        Random::InitState(5);
        for (int i = 0; i < 100; ++i) {
            SceneObject* box = scene->CreateObject("Box");
            // A box is 2 m tall and centred at 1, so it stands on the floor. The widest, 2 x 2 m,
            // reaches 1.41 m from its centre when turned, so none passes 23.41 m and the corners
            // at 24 that BM_NavPath uses stay uncovered. Braced lists evaluate left to right,
            // which keeps the order of the draws fixed.
            box->GetTransform().SetPosition({Random::Range(-22.0f, 22.0f), 1, Random::Range(-22.0f, 22.0f)});
            box->GetTransform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
            box->AddComponent<BoxCollider>()->SetSize(
                {Random::Range(1.0f, 2.0f), 2, Random::Range(1.0f, 2.0f)});
        }
    }
    // Draws points until one has mesh within 0.5 m and returns the position found on the mesh.
    // Bake first: the loop ends only on a hit. Misses use up random numbers too, so two runs get
    // the same points only over the same mesh.
    Vector3 Open() {
        NavMeshHit hit;
        for (;;)
            if (NavMesh::SamplePosition({Random::Range(-24.0f, 24.0f), 0, Random::Range(-24.0f, 24.0f)}, hit,
                                        0.5f))
                return hit.position;
    }
};

void BM_NavBake(benchmark::State& state) {
    Field field;
    // Gathered once, ahead of the loop, so that the time covers the bake and not the walk over the
    // scene.
    std::vector<NavTriangle> geometry = NavMesh::SceneGeometry();
    for (auto _ : state) {
        NavMeshBakeResult r = NavMesh::Bake(geometry);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.polygons);
    }
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
    Field field;
    if (!NavMesh::Bake().ok) state.SkipWithError("no mesh");
    for (auto _ : state) {
        // From one corner region to the opposite one, about 68 m in a straight line. A partial
        // path counts as an error, since a search that gave up early would give a misleading time.
        NavMeshPath p = NavMesh::CalculatePath({-24, 0, -24}, {24, 0, 24});
        if (p.status != NavMeshPathStatus::PathComplete) state.SkipWithError("no path across the field");
        benchmark::DoNotOptimize(p.corners.data());
    }
}
BENCHMARK(BM_NavPath)->Unit(benchmark::kMicrosecond);

void BM_CrowdStep(benchmark::State& state) {
    Field field;
    if (!NavMesh::Bake().ok) state.SkipWithError("no mesh");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = field.scene->CreateObject("Agent");
        // One Open() per agent here, then one per agent at each refresh: BM_DetourCrowdStep draws
        // in the same order, and must keep doing so for the crowds to match.
        o->GetTransform().SetPosition(field.Open());
        auto* a = o->AddComponent<NavMeshAgent>();
        // Same radius as the peer's agents in BM_DetourCrowdStep.
        a->radius = 0.4f;
        agents.push_back(a);
    }
    NavWorld& world = field.app->Get<NavWorld>();
    int steps = 0;
    for (auto _ : state) {
        // True on steps 0, 100, 200 and so on, so the crowd has destinations before its first
        // timed step.
        if (steps++ % 100 == 0) {
            // Fresh destinations now and then, so that the crowd keeps walking.
            state.PauseTiming();
            for (NavMeshAgent* a : agents) a->SetDestination(field.Open());
            state.ResumeTiming();
        }
        // Steps the crowd directly instead of a whole frame, which is what the peer's update is
        // compared with.
        world.StepCrowd(0.02f);
    }
}
BENCHMARK(BM_CrowdStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The peer: the field's triangles baked with Recast under the same settings, and a crowd of the
// size ours has grown to, with the same avoidance, agents, start points and destinations.
struct RawDetour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    // Polygon count of the finished mesh, compared with our own bake before anything is timed.
    int polygons = 0;

    // The crowd and the query refer to the mesh, so it goes last. The free functions accept null,
    // which covers a bake or crowd that was not completed.
    ~RawDetour() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Runs the Recast stages from triangles to a polygon mesh, then packs the result into a single
    // Detour tile. Returns false as soon as a stage fails; MakeCrowd and Nearest need a true
    // result first.
    bool Bake(const std::vector<NavTriangle>& triangles, const NavMeshBuildSettings& s) {
        const int nt = static_cast<int>(triangles.size());
        std::vector<float> verts;
        for (const NavTriangle& t : triangles)
            for (Vector3 v : {t.a, t.b, t.c}) verts.insert(verts.end(), {v.x, v.y, v.z});
        std::vector<int> indices(static_cast<size_t>(nt) * 3);
        // Triangles share no vertices, so the indices simply count up: two triangles give 6
        // vertices and indices 0 to 5.
        for (int i = 0; i < nt * 3; ++i) indices[i] = i;
        rcConfig cfg;
        std::memset(&cfg, 0, sizeof cfg);
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentSlope;
        // Recast wants these in whole cells. Height and radius round up and climb rounds down, so
        // rounding errs on the strict side: with cells of 0.2, a radius of 0.5 becomes 3 cells and
        // a climb of 0.5 becomes 2.
        cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        // Both areas are in cells: isolated regions under 64 are dropped, and those under 400 are
        // merged into a neighbour where possible.
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * 6;
        cfg.detailSampleMaxError = cfg.ch;
        rcCalcBounds(verts.data(), nt * 3, cfg.bmin, cfg.bmax);
        // Headroom above the highest surface. The grid size below depends on x and z alone, so
        // this does not change it.
        cfg.bmax[1] += s.agentHeight;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        // False turns off Recast's logging and timers.
        rcContext ctx(false);
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        // Zero is Recast's unwalkable area; the marking step changes only triangles within the
        // slope limit.
        std::vector<unsigned char> areas(nt, 0);
        bool ok =
            rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        if (ok) {
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nt * 3, indices.data(), nt,
                                    areas.data());
            ok = rcRasterizeTriangles(&ctx, verts.data(), nt * 3, indices.data(), areas.data(), nt, *solid,
                                      cfg.walkableClimb);
        }
        if (ok) {
            // The filters must run before the compact heightfield is built, because that keeps
            // only the spans still marked walkable.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
            // Each stage reads what an earlier one wrote, and && stops at the first failure.
            // Erosion comes before the regions so that they already keep the agent's radius from
            // walls.
            ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
                 rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
                 rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
                 rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
                 rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
                 rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                       *dmesh);
        }
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (ok) {
            // Recast leaves the flags at zero, and a polygon with no included flag is invisible to
            // queries. Bit 1 is what both filters below include.
            for (int i = 0; i < pmesh->npolys; ++i)
                pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
            dtNavMeshCreateParams p;
            std::memset(&p, 0, sizeof p);
            p.verts = pmesh->verts;
            p.vertCount = pmesh->nverts;
            p.polys = pmesh->polys;
            p.polyAreas = pmesh->areas;
            p.polyFlags = pmesh->flags;
            p.polyCount = pmesh->npolys;
            p.nvp = pmesh->nvp;
            p.detailMeshes = dmesh->meshes;
            p.detailVerts = dmesh->verts;
            p.detailVertsCount = dmesh->nverts;
            p.detailTris = dmesh->tris;
            p.detailTriCount = dmesh->ntris;
            // World units here, unlike the cell counts in cfg.
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentClimb;
            std::memcpy(p.bmin, pmesh->bmin, sizeof p.bmin);
            std::memcpy(p.bmax, pmesh->bmax, sizeof p.bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            polygons = pmesh->npolys;
            ok = dtCreateNavMeshData(&p, &data, &dataSize);
        }
        // The tile data is a copy of its own, so the Recast structures can go now, whether or not
        // the build succeeded.
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        if (!ok) return false;
        mesh = dtAllocNavMesh();
        // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it when freed; it must
        // not be freed here as well.
        if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) return false;
        query = dtAllocNavMeshQuery();
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
        return dtStatusSucceed(query->init(mesh, 4096));
    }

    bool MakeCrowd(int size) {
        crowd = dtAllocCrowd();
        // Room for `size` agents with a radius of up to 4 m.
        if (!crowd->init(size, 4.0f, mesh)) return false;
        // The crowd searches with its own filter, not the member one, so the same flags are set
        // again.
        crowd->getEditableFilter(0)->setIncludeFlags(1);
        crowd->getEditableFilter(0)->setExcludeFlags(0);
        // Slot 0 is the one agents use when their avoidance type is left at zero, as in
        // BM_DetourCrowdStep.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        return true;
    }

    // Extents are half sizes: {1, 2, 1} searches a box of 2 x 4 x 2 m around the point. Returns 0
    // when no polygon is found, and `nearest` is then not to be used.
    dtPolyRef Nearest(Vector3 at, const float* extents, float* nearest) const {
        const float c[3] = {at.x, at.y, at.z};
        dtPolyRef ref = 0;
        query->findNearestPoly(c, extents, &filter, &ref, nearest);
        return ref;
    }
};

void BM_DetourCrowdStep(benchmark::State& state) {
    Field field;  // for the triangles and the same random start points and destinations
    // Open() needs this mesh too, so it is baked even though the timed crowd walks on the raw one.
    const NavMeshBakeResult ours = NavMesh::Bake();
    RawDetour raw;
    if (!ours.ok || !raw.Bake(NavMesh::SceneGeometry(), NavMesh::Settings()) ||
        raw.polygons != ours.polygons) {
        state.SkipWithError("the peer's mesh differs from ours");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // Doubles from 512 until the agents fit: 200 stay at 512, 1000 take 1024.
    int size = 512;
    while (size < count) size *= 2;
    if (!raw.MakeCrowd(size)) {
        state.SkipWithError("no crowd");
        return;
    }
    dtCrowdAgentParams p;
    // Zero also selects filter 0 and avoidance slot 0, the ones MakeCrowd set up.
    std::memset(&p, 0, sizeof p);
    p.radius = 0.4f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // Both ranges scale with the radius: 0.4 gives 2.4 m for neighbours and 12 m for path
    // shortcuts.
    p.collisionQueryRange = p.radius * 6;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const float placeReach[3] = {1.0f, 2.0f, 1.0f};
    const float targetReach[3] = {2.0f, 4.0f, 2.0f};
    std::vector<int> agents;
    for (int i = 0; i < count; ++i) {
        float at[3];
        if (!raw.Nearest(field.Open(), placeReach, at)) state.SkipWithError("a start point off the mesh");
        agents.push_back(raw.crowd->addAgent(at, &p));
    }
    int steps = 0;
    for (auto _ : state) {
        // The same rhythm as BM_CrowdStep. 100 steps of 0.02 s are 2 s, in which an agent at 3.5
        // m/s covers at most 7 m.
        if (steps++ % 100 == 0) {
            state.PauseTiming();
            for (int a : agents) {
                float to[3];
                dtPolyRef ref = raw.Nearest(field.Open(), targetReach, to);
                if (!ref || !raw.crowd->requestMoveTarget(a, ref, to))
                    state.SkipWithError("a destination refused");
            }
            state.ResumeTiming();
        }
        // The same time step as BM_CrowdStep; the null argument is optional debug output.
        raw.crowd->update(0.02f, nullptr);
    }
}
BENCHMARK(BM_DetourCrowdStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
