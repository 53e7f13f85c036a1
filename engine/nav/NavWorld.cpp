/*
 * Turns triangles into a single-tile Detour navigation mesh, answers point and path queries on it,
 * and moves the registered agents through a Detour crowd. Work is driven by a dirty flag: scene
 * changes and bake requests set it, and the next query, destination or frame rebuilds the mesh and
 * puts the agents back on it. Each step first carries changes from transforms and agent settings
 * into the crowd, then updates the crowd, then writes positions, headings and path status back. An
 * agent's crowd index ties the two sides together; it is -1 while the agent has no place, and it
 * has meaning only for the crowd that currently exists.
 */
#include "engine/nav/NavWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace Engine {

namespace {
// The crowd's first size; it doubles whenever an agent finds it full.
constexpr int kFirstCrowdSize = 512;
// The crowd is set up for this radius, so Place and SendParameters clamp every radius they send to
// it.
constexpr float kMaxAgentRadius = 4.0f;
// A route through more polygons than this is cut off, and CalculatePath then reports it as
// partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
// The polygons, the query filter and the crowd's filter must all use the same bit, or the mesh
// looks empty to whichever differs.
constexpr unsigned short kWalkFlag = 1;
// How far off the mesh a destination may lie and still be reached (half extents of the search box).
constexpr float kTargetReach[3] = {2.0f, 4.0f, 2.0f};
// Closer than this counts as arrived when the agent has no stopping distance of its own.
constexpr float kArrivedDistance = 0.05f;

// The precision counts significant digits, not decimals: 12.345 prints as 12.3 and 1234.5 as
// 1.23e+03.
std::string Describe(Vector3 v) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }
void ToDt(Vector3 v, float* p) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

// Lets unique_ptr release Recast objects through their own free functions, so each early return in
// Bake cleans up its intermediate data.
template <class T, void (*F)(T*)>
struct Freer {
    void operator()(T* p) const {
        if (p) F(p);
    }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Returns null on failure with nothing left allocated. The crowd keeps the mesh pointer, so the
// mesh must outlive it. Both the first crowd and the larger ones from GrowCrowd are made here,
// which keeps their filter and avoidance settings alike.
dtCrowd* MakeCrowd(dtNavMesh* mesh, int size) {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(size, kMaxAgentRadius, mesh)) {
        if (crowd) dtFreeCrowd(crowd);
        return nullptr;
    }
    // Slot 0 of the filters and of the avoidance settings is the one agents use, because Place
    // zeroes their parameters.
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    crowd->getEditableFilter(0)->setExcludeFlags(0);
    // A light avoidance setting: crowds of a few hundred stay within a millisecond a step.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    return crowd;
}

// Turns a heading as Quaternion::RotateTowards does. Its result is `to` whenever the turn fits in
// the step, which is what nearly every walking agent asks for; that case is told from the
// quaternions' dot product against the cosine of (just under) half the step, a margin far above
// the rounding of either test, so the result is the same to the bit without the angle's atan2.
class HeadingTurn {
public:
    Quaternion Toward(const Quaternion& from, const Quaternion& to, float maxDegrees) {
        // The cosine is worked out again only when the step changes, so agents that share an
        // angular speed share one cosine per crowd step.
        if (maxDegrees != degrees_) {
            degrees_ = maxDegrees;
            const double halfStep = maxDegrees * (1 - 1e-6) * 0.008726646259971648;  // degrees / 2 in radians
            const double c = std::cos(halfStep);
            // Tiny or whole-turn steps are left to RotateTowards.
            minCos2_ = maxDegrees >= 0.01f && maxDegrees < 180.0f ? c * c : 2.0;
        }
        const double aa = double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z +
                          double(from.w) * from.w;
        const double bb =
            double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z + double(to.w) * to.w;
        const double ab =
            double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z + double(from.w) * to.w;
        // The squared dot product over both squared lengths is the squared cosine of half the
        // turn, which needs no square root and treats q and -q as the same rotation. With a step
        // of 6 degrees the limit is cos²(3°) = 0.9973: a turn of 4 degrees gives 0.9988 and
        // returns `to`, a turn of 10 gives 0.9924 and goes to RotateTowards. Quaternions of nearly
        // zero length go there too.
        if (aa > 1e-20 && bb > 1e-20 && ab * ab >= minCos2_ * aa * bb) return to;
        return Quaternion::RotateTowards(from, to, maxDegrees);
    }

private:
    float degrees_ = -1;
    // No squared cosine reaches 2, so this value sends every turn to RotateTowards.
    double minCos2_ = 2.0;
};

}  // namespace

// Owns the Detour objects. Outside of Bake either all three exist or none does, which is why
// HasMesh can ask for the query alone.
struct NavWorld::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    // Capacity of the current crowd, not the number of agents in it; it means nothing while crowd
    // is null.
    int crowdSize = 0;
    dtQueryFilter filter;

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Impl() { Free(); }
    // The crowd and the query both point into the mesh, so the mesh goes last. Agents are not
    // told: callers must set their crowd indices to -1 themselves. Calling it again does nothing.
    void Free() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }
    // Returns 0 when there is no mesh, the query fails or no walkable polygon lies within the box;
    // `nearest` is written only when a polygon was found.
    dtPolyRef Nearest(Vector3 p, const float* extents, Vector3& nearest) const {
        if (!query) return 0;
        float c[3], n[3];
        ToDt(p, c);
        dtPolyRef ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, extents, &filter, &ref, n))) return 0;
        if (ref) nearest = FromDt(n);
        return ref;
    }
};

ENGINE_REGISTER_SERVICE(NavWorld);

NavWorld::NavWorld(Application& app) : app_(app), impl_(std::make_unique<Impl>()) {}
// The agents are not owned here and may outlive the service, so their links back to it are cut.
NavWorld::~NavWorld() {
    for (NavMeshAgent* a : agents_) {
        a->world_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

bool NavWorld::HasMesh() const { return impl_->query != nullptr; }

// Replaces the current mesh at once, without a fallback: when a bake fails, the old mesh is
// already gone. Each way out goes through finish, so the result is stored and the agents are
// handled after a failure as well.
NavMeshBakeResult NavWorld::Bake(const std::vector<NavTriangle>& triangles) {
    // Cleared before anything else because finish can reach SetDestination, which calls
    // EnsureBaked and would start another bake. It stays cleared after a failure, so a scene that
    // cannot be baked is not tried again on each frame.
    dirty_ = false;
    // All indices must go before the first agent is placed again: Place may grow the crowd, and
    // GrowCrowd would look up a leftover index in a crowd it does not belong to.
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    impl_->Free();
    NavMeshBakeResult r;
    r.sourceTriangles = static_cast<int>(triangles.size());
    auto finish = [&](NavMeshBakeResult result) {
        last_ = std::move(result);
        for (NavMeshAgent* a : agents_) {
            Place(*a);
            // The stored destination is matched to the new mesh. An agent that found no place
            // loses its destination here, through SetDestination.
            if (a->hasDestination_) RequestMove(*a);
        }
        return last_;
    };
    if (triangles.empty()) {
        r.error = "no static colliders to build the navigation mesh from";
        return finish(r);
    }
    const NavMeshBuildSettings& s = settings;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0) {
        r.error = "navigation settings need a positive cell size, cell height and agent height";
        return finish(r);
    }
    const int nt = static_cast<int>(triangles.size());
    // Triangles share no vertices: triangle i owns vertices 3i to 3i + 2, each of three floats, so
    // the indices simply count up.
    std::vector<float> verts(static_cast<size_t>(nt) * 9);
    std::vector<int> indices(static_cast<size_t>(nt) * 3);
    for (int i = 0; i < nt; ++i) {
        const NavTriangle& t = triangles[i];
        ToDt(t.a, &verts[i * 9]);
        ToDt(t.b, &verts[i * 9 + 3]);
        ToDt(t.c, &verts[i * 9 + 6]);
        for (int k = 0; k < 3; ++k) indices[i * 3 + k] = i * 3 + k;
    }
    const int nv = nt * 3;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these in whole cells, and each is rounded to the cautious side. With cells 0.25
    // high, an agent height of 1.8 is 7.2 cells and becomes 8, while a climb of 0.4 is 1.6 cells
    // and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Twelve world units expressed in cells, 48 of them at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so the ground they cover shrinks with the cell size: 64
    // cells of 0.25 x 0.25 are 4 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Flat ground alone would give a box without height; the extra agent height leaves room above
    // the topmost surface.
    cfg.bmax[1] += s.agentHeight;
    // The cell counts are checked in doubles before the grid is sized: a collider scaled out of
    // all proportion would overflow the int the grid size is kept in.
    const double cellsX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    const double cellsY = (double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch;
    // The negated test also refuses NaN counts. Ground 1000 units wide at a cell size of 0.25
    // gives exactly 4000 cells and still passes.
    if (!(cellsX <= 4000 && cellsZ <= 4000 && cellsY <= 60000)) {
        char extent[96];
        std::snprintf(extent, sizeof extent, "%.3g x %.3g x %.3g", cellsX, cellsZ, cellsY);
        r.error = std::string("the static colliders span ") + extent +
                  " cells; the navigation mesh holds at most 4000 x 4000 cells across and 60000 up (raise "
                  "the cell size, or look for a collider scaled out of all proportion)";
        return finish(r);
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // One tile holds the whole field; its vertices are stored in 16 bits.
    if (cfg.width > 4000 || cfg.height > 4000) {
        r.error = "the static colliders span " + std::to_string(cfg.width) + " x " +
                  std::to_string(cfg.height) +
                  " cells; the navigation mesh holds at most 4000 x 4000 (raise the cell size)";
        return finish(r);
    }

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    // Zero is Recast's unwalkable area, and rcMarkWalkableTriangles changes only the triangles
    // that are flat enough, so the array has to start at zero.
    std::vector<unsigned char> areas(nt, 0);
    Compact chf(rcAllocCompactHeightfield());
    Contours cset(rcAllocContourSet());
    PolyMesh pmesh(rcAllocPolyMesh());
    Detail dmesh(rcAllocPolyMeshDetail());
    bool built = solid && chf && cset && pmesh && dmesh &&
                 rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (built) {
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, indices.data(), nt,
                                areas.data());
        built = rcRasterizeTriangles(&ctx, verts.data(), nv, indices.data(), areas.data(), nt, *solid,
                                     cfg.walkableClimb);
    }
    if (built) {
        // The filters work on the solid field and must come before the compact one is built, since
        // that takes over only the spans still marked walkable. Low obstacles come first: they
        // become walkable when they can be stepped onto, and the two later filters can still
        // reject them.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        // Each stage reads what the one before it produced, and the first failure ends the chain.
        // Erosion shrinks the ground by the agent radius from the settings, so a path along the
        // mesh's edge keeps an agent's centre that far from walls, whatever radius the individual
        // agent has.
        built =
            rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
            rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    }
    if (!built) {
        r.error = "the navigation mesh could not be built from " + std::to_string(nt) + " triangles";
        return finish(r);
    }
    // Recast counts an empty mesh as a success, for instance when all ground is too steep or was
    // eroded away, so it is caught here.
    if (pmesh->npolys == 0) {
        std::ostringstream m;
        m << "the static colliders leave no walkable ground for agents of radius " << s.agentRadius
          << " and height " << s.agentHeight;
        r.error = m.str();
        return finish(r);
    }
    // Queries only walk polygons whose flags they include, and new polygons have none.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Zeroing leaves the optional inputs out, such as off-mesh connections, and puts the tile at
    // grid position 0, 0.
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
    // These three are in world units, unlike their namesakes in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    for (int k = 0; k < 3; ++k) {
        p.bmin[k] = pmesh->bmin[k];
        p.bmax[k] = pmesh->bmax[k];
    }
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    // Copies everything into one block of its own, so the Recast meshes can be released when Bake
    // returns.
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        r.error =
            "the navigation mesh data could not be built (" + std::to_string(pmesh->npolys) + " polygons)";
        return finish(r);
    }
    impl_->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the block once the tile is added, and releases it when
    // it is freed itself.
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!impl_->mesh) dtFree(data);
        impl_->Free();
        r.error = "the navigation mesh could not be set up";
        return finish(r);
    }
    impl_->query = dtAllocNavMeshQuery();
    impl_->crowd = impl_->query ? MakeCrowd(impl_->mesh, kFirstCrowdSize) : nullptr;
    impl_->crowdSize = kFirstCrowdSize;
    // The query may visit at most 4096 nodes in a search; a longer search ends with a partial
    // path.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 4096)) || !impl_->crowd) {
        impl_->Free();
        r.error = "the navigation queries could not be set up";
        return finish(r);
    }
    r.ok = true;
    r.polygons = pmesh->npolys;
    return finish(r);
}

// Several requests between two uses cost one bake. Without an active scene the flag stays set, and
// a later call tries again.
void NavWorld::EnsureBaked() {
    if (!dirty_ || baking_) return;
    if (!app_.HasActiveScene()) return;
    // The dirty flag is still set while the scene geometry is being collected, so this second flag
    // stops a nested call during that time.
    baking_ = true;
    Bake(NavMesh::SceneGeometry(app_.ActiveScene()));
    baking_ = false;
}

bool NavWorld::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    EnsureBaked();
    hit = {};
    // Refuses negative distances and NaN; `hit` has already been reset, so no old result remains
    // in it.
    if (!(maxDistance >= 0)) return false;
    const float e[3] = {maxDistance, maxDistance, maxDistance};
    Vector3 nearest;
    if (!impl_->Nearest(source, e, nearest)) return false;
    float d = Vector3::Distance(source, nearest);
    // The search uses a box, whose corners reach farther than the distance asked for. With a
    // maximum of 1, a point off by 0.8 in both x and z lies in the box but 1.13 away, and is
    // turned down here.
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Both ends are first moved onto the mesh within kTargetReach, so the corners run between the
// moved points, not the given ones. When either end finds no polygon or a search fails, the path
// comes back without corners.
NavMeshPath NavWorld::CalculatePath(Vector3 from, Vector3 to) {
    EnsureBaked();
    NavMeshPath path;
    Vector3 start, end;
    dtPolyRef startRef = impl_->Nearest(from, kTargetReach, start);
    dtPolyRef endRef = impl_->Nearest(to, kTargetReach, end);
    if (!startRef || !endRef) return path;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    dtStatus status =
        impl_->query->findPath(startRef, endRef, s, e, &impl_->filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    // Detour returns success even if it could not reach the goal; the polygons then lead to the
    // closest place it found.
    bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The end moves to the point of the last reached polygon that is closest to the goal, so the
    // corners finish inside the route that was found.
    if (polys[count - 1] != endRef) impl_->query->closestPointOnPoly(polys[count - 1], e, e, nullptr);
    std::vector<float> corners(kMaxCorners * 3);
    int cornerCount = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(s, e, polys, count, corners.data(), nullptr, nullptr,
                                                      &cornerCount, kMaxCorners)))
        return path;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(FromDt(&corners[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return path;
}

// Returns the detail triangles, which follow the height of the ground more closely than the flat
// path polygons do.
std::vector<NavTriangle> NavWorld::Triangles() {
    EnsureBaked();
    std::vector<NavTriangle> out;
    if (!impl_->mesh) return out;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh.getTile(ti);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex indices and one byte of edge
                // flags, which is not used here.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                Vector3 v[3];
                for (int k = 0; k < 3; ++k) {
                    // Indices below the polygon's vertex count mean its own corners; the rest
                    // count on into the detail vertices. In a polygon of 4 corners, index 2 is its
                    // third corner and index 5 is detail vertex vertBase + 1.
                    const float* p = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    v[k] = FromDt(p);
                }
                out.push_back({v[0], v[1], v[2]});
            }
        }
    }
    return out;
}

// --- Agents

void NavWorld::Add(NavMeshAgent& agent) {
    if (agent.world_ == this) return;
    agent.world_ = this;
    agent.listIndex_ = static_cast<int>(agents_.size());
    // The agent must be listed before EnsureBaked runs, because the bake places the agents in this
    // list.
    agents_.push_back(&agent);
    agent.crowdIndex_ = -1;
    if (dirty_) {
        EnsureBaked();
        // The bake may already have placed the agent, and a second Place would leave it in the
        // crowd twice.
        if (agent.crowdIndex_ < 0) Place(agent);
    } else {
        Place(agent);
    }
}

void NavWorld::Remove(NavMeshAgent& agent) {
    if (agent.world_ != this) return;
    Unplace(agent);
    int i = agent.listIndex_;
    if (i >= 0 && i < static_cast<int>(agents_.size()) && agents_[i] == &agent) {
        // The last agent fills the gap, so removal needs no search but changes the order of the
        // list. When the agent is itself the last, this sets its own index again, so the reset to
        // -1 has to come afterwards.
        agents_[i] = agents_.back();
        agents_[i]->listIndex_ = i;
        agents_.pop_back();
    }
    agent.listIndex_ = -1;
    agent.world_ = nullptr;
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    agent.velocity_ = {};
}

// Puts an agent into the crowd at the nearest mesh point and moves its object there. The agent
// must not hold a place when this is called, since the old index is overwritten without removing
// it from the crowd. On failure the index stays -1 and problem_ says why.
void NavWorld::Place(NavMeshAgent& agent) {
    Transform& t = agent.GetTransform();
    const Vector3 at = t.Position();
    // Recorded even if placing fails, so StepCrowd tries again only once the object has moved.
    agent.written_ = at;
    agent.crowdIndex_ = -1;
    if (!impl_->crowd) {
        agent.status_ = NavMeshPathStatus::PathInvalid;
        agent.problem_ = "NavMeshAgent on '" + agent.GameObject().Name() +
                         "': the scene has no navigation mesh (" +
                         (last_.error.empty() ? std::string("not baked") : last_.error) + ")";
        return;
    }
    // Small agents still search 1 unit sideways and 2 up and down: a radius of 0.3 searches 1, a
    // radius of 0.8 searches 1.6.
    const float reach = std::max(agent.radius * 2, 1.0f);
    const float e[3] = {reach, std::max(agent.height, 2.0f), reach};
    Vector3 nearest;
    // The object sits baseOffset above its mesh point. The offset is taken off for the search and
    // added back when the result is written to the transform.
    dtPolyRef ref = impl_->Nearest(at - Vector3{0, agent.baseOffset, 0}, e, nearest);
    if (!ref) {
        agent.status_ = NavMeshPathStatus::PathInvalid;
        agent.problem_ = "NavMeshAgent on '" + agent.GameObject().Name() +
                         "' is not on the navigation mesh (at " + Describe(at) + ")";
        return;
    }
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = std::min(agent.radius, kMaxAgentRadius);
    p.height = agent.height;
    p.maxAcceleration = agent.acceleration;
    // A stopped agent keeps its place and its target and simply has no speed.
    p.maxSpeed = agent.isStopped_ ? 0 : agent.speed;
    p.collisionQueryRange = p.radius * 6;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.userData = &agent;
    float pos[3];
    ToDt(nearest, pos);
    int index = impl_->crowd->addAgent(pos, &p);
    // addAgent gives -1 when no slot is free. Growing replaces the crowd object, so the second try
    // has to go through impl_ again.
    if (index < 0 && GrowCrowd()) index = impl_->crowd->addAgent(pos, &p);
    if (index < 0) {
        agent.status_ = NavMeshPathStatus::PathInvalid;
        agent.problem_ = "NavMeshAgent on '" + agent.GameObject().Name() + "': the crowd is full (" +
                         std::to_string(impl_->crowdSize) + " agents)";
        return;
    }
    agent.crowdIndex_ = index;
    agent.problem_.clear();
    agent.sentMaxSpeed_ = p.maxSpeed;
    agent.sentAcceleration_ = agent.acceleration;
    // The radius is remembered as the agent has it, not as clamped. A radius of 5 is sent as 4;
    // remembering 4 would make SendParameters see a change in every step.
    agent.sentRadius_ = agent.radius;
    agent.sentHeight_ = agent.height;
    Vector3 placed = nearest + Vector3{0, agent.baseOffset, 0};
    t.SetPosition(placed);
    // Matching the transform to written_ keeps StepCrowd from taking this move for one made in
    // code.
    agent.written_ = placed;
}

// Called when the crowd has no free slot. If the larger crowd cannot be made, the old one is left
// untouched.
bool NavWorld::GrowCrowd() {
    dtCrowd* bigger = MakeCrowd(impl_->mesh, impl_->crowdSize * 2);
    if (!bigger) return false;
    // The agents move over in the order of their places, so that each keeps its place, its pose,
    // its speed and its target; their paths are planned anew on the next step.
    std::vector<NavMeshAgent*> placed;
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) placed.push_back(a);
    // addAgent takes the first free slot, and the old crowd is full, so adding in sorted order
    // gives each agent the index it had.
    std::sort(placed.begin(), placed.end(),
              [](const NavMeshAgent* a, const NavMeshAgent* b) { return a->crowdIndex_ < b->crowdIndex_; });
    for (NavMeshAgent* a : placed) {
        const dtCrowdAgent* old = impl_->crowd->getAgent(a->crowdIndex_);
        const int index = bigger->addAgent(old->npos, &old->params);
        dtCrowdAgent* moved = bigger->getEditableAgent(index);
        // addAgent starts an agent at rest, so its motion is copied over to avoid a visible stop.
        std::memcpy(moved->vel, old->vel, sizeof moved->vel);
        std::memcpy(moved->dvel, old->dvel, sizeof moved->dvel);
        std::memcpy(moved->nvel, old->nvel, sizeof moved->nvel);
        moved->desiredSpeed = old->desiredSpeed;
        if (old->targetState != DT_CROWDAGENT_TARGET_NONE &&
            old->targetState != DT_CROWDAGENT_TARGET_FAILED) {
            // For a velocity request, Detour keeps the wanted velocity in targetPos, so it has to
            // be passed on as a velocity, not a point.
            if (old->targetState == DT_CROWDAGENT_TARGET_VELOCITY)
                bigger->requestMoveVelocity(index, old->targetPos);
            else
                bigger->requestMoveTarget(index, old->targetRef, old->targetPos);
        }
        a->crowdIndex_ = index;
    }
    // The old agents were read throughout the loop, so their crowd can go only now. Pointers from
    // getAgent therefore do not survive a call to Place.
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = bigger;
    impl_->crowdSize *= 2;
    return true;
}

// Leaves the destination alone, so a caller can place the agent elsewhere and request the same
// move again. Does nothing in the crowd for an agent without a place.
void NavWorld::Unplace(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

void NavWorld::RequestMove(NavMeshAgent& agent) {
    if (!agent.hasDestination_) return;
    SetDestination(agent, agent.destination_);
}

// Moves the target onto the mesh and hands it to the crowd, which plans the path during later
// updates. An agent without a place gets one more try at being placed first. On failure the agent
// has no destination at all, not its previous one.
bool NavWorld::SetDestination(NavMeshAgent& agent, Vector3 target) {
    EnsureBaked();
    agent.arrived_ = false;
    if (agent.crowdIndex_ < 0) Place(agent);
    if (agent.crowdIndex_ < 0) {
        agent.hasDestination_ = false;
        agent.status_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    Vector3 nearest;
    dtPolyRef ref = impl_->Nearest(target, kTargetReach, nearest);
    float pos[3];
    ToDt(nearest, pos);
    if (!ref || !impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, pos)) {
        // Without this the agent would go on walking to its earlier target.
        impl_->crowd->resetMoveTarget(agent.crowdIndex_);
        agent.hasDestination_ = false;
        agent.status_ = NavMeshPathStatus::PathInvalid;
        agent.problem_ = "NavMeshAgent on '" + agent.GameObject().Name() + "': the destination " +
                         Describe(target) + " is not near the navigation mesh";
        return false;
    }
    // The point on the mesh is kept, not the one asked for, so distances are measured to a place
    // the agent can stand on.
    agent.destination_ = nearest;
    agent.hasDestination_ = true;
    // Provisional: StepCrowd replaces it with partial or invalid once the crowd has planned the
    // path.
    agent.status_ = NavMeshPathStatus::PathComplete;
    agent.problem_.clear();
    return true;
}

void NavWorld::ResetPath(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

// The object moves to the position even when no mesh is near, and false is returned then. If the
// agent is placed, it keeps its destination and plans again from the new spot.
bool NavWorld::Warp(NavMeshAgent& agent, Vector3 position) {
    Unplace(agent);
    agent.GetTransform().SetPosition(position);
    Place(agent);
    if (agent.crowdIndex_ >= 0 && agent.hasDestination_) RequestMove(agent);
    return agent.crowdIndex_ >= 0;
}

float NavWorld::RemainingDistance(const NavMeshAgent& agent) const {
    // Zero also stands for having no destination or no place, so it does not by itself mean
    // arrival.
    if (!agent.hasDestination_ || agent.crowdIndex_ < 0 || !impl_->crowd) return 0;
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
    if (!a || !a->active) return 0;
    Vector3 at = FromDt(a->npos);
    // Without a planned path to follow, the straight line to the destination is the best figure
    // there is.
    if (agent.arrived_ || a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0)
        return Vector3::Distance(at, agent.destination_);
    // Adds up the legs from corner to corner. From (0, 0, 0) over (3, 0, 0) to (3, 0, 4) this is 3
    // + 4 = 7; if the path goes on to a destination at (3, 0, 10), the straight rest adds 6 and
    // gives 13.
    float d = 0;
    Vector3 from = at;
    for (int i = 0; i < a->ncorners; ++i) {
        Vector3 c = FromDt(&a->cornerVerts[i * 3]);
        d += Vector3::Distance(from, c);
        from = c;
    }
    // The crowd keeps only the next few corners; past them the straight line is a lower bound.
    if (!(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Vector3::Distance(from, agent.destination_);
    return d;
}

// Sends an agent's settings to the crowd only when they differ from those last sent, or when
// forced. The agent must have a place in the crowd.
void NavWorld::SendParameters(NavMeshAgent& agent, bool force) {
    // Agents with a stopping distance brake in time to stand still there.
    float maxSpeed = agent.isStopped_ ? 0 : agent.speed;
    if (agent.stoppingDistance > 0 && agent.hasDestination_ && !agent.arrived_) {
        float left = RemainingDistance(agent) - agent.stoppingDistance;
        // The speed from which the agent can just stop within the distance left is sqrt(2 ·
        // acceleration · distance). At an acceleration of 8 that is 8 with 4 units left, 4 with 1
        // left and 0 at the stopping distance.
        maxSpeed = std::min(maxSpeed, std::sqrt(2 * agent.acceleration * std::max(left, 0.0f)));
    }
    if (!force && std::abs(agent.sentMaxSpeed_ - maxSpeed) < 0.01f &&
        agent.sentAcceleration_ == agent.acceleration && agent.sentRadius_ == agent.radius &&
        agent.sentHeight_ == agent.height)
        return;
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
    if (!a) return;
    // Starting from the stored parameters keeps the flags, the separation weight and the user data
    // that Place set.
    dtCrowdAgentParams p = a->params;
    p.radius = std::min(agent.radius, kMaxAgentRadius);
    p.height = agent.height;
    p.maxAcceleration = agent.acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 6;
    p.pathOptimizationRange = p.radius * 30;
    impl_->crowd->updateAgentParameters(agent.crowdIndex_, &p);
    agent.sentMaxSpeed_ = maxSpeed;
    agent.sentAcceleration_ = agent.acceleration;
    agent.sentRadius_ = agent.radius;
    agent.sentHeight_ = agent.height;
}

void NavWorld::StepCrowd(float dt) {
    if (!impl_->crowd) return;
    // Agents whose objects were moved in code jump there; agents off the mesh try again.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        Vector3 at = agent.GetTransform().Position();
        // The limit is a squared length, so shifts up to 0.0001 units count as rounding and not as
        // a move.
        if ((at - agent.written_).SqrMagnitude() > 1e-8f) {
            Unplace(agent);
            Place(agent);
            if (agent.crowdIndex_ >= 0 && agent.hasDestination_) RequestMove(agent);
        }
        if (agent.crowdIndex_ >= 0) SendParameters(agent, false);
    }
    // Changes from the agents have to be in the crowd before this call, and the loop below reads
    // its results.
    impl_->crowd->update(dt, nullptr);
    HeadingTurn turn;
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        const dtCrowdAgent* a = impl_->crowd->getAgent(agent->crowdIndex_);
        if (!a || !a->active) continue;
        Transform& t = agent->GetTransform();
        agent->velocity_ = FromDt(a->vel);
        Vector3 placed = FromDt(a->npos) + Vector3{0, agent->baseOffset, 0};
        t.SetPosition(placed);
        agent->written_ = placed;
        // Only horizontal motion sets the heading, so slopes do not tilt the agent. The limit is
        // 0.05 squared: below that speed the heading is kept, as the direction of such a small
        // velocity is unsteady.
        Vector3 flat{agent->velocity_.x, 0, agent->velocity_.z};
        if (agent->updateRotation && flat.SqrMagnitude() > 0.0025f)
            t.SetRotation(
                turn.Toward(t.Rotation(), Quaternion::LookRotation(flat), agent->angularSpeed * dt));
        if (!agent->hasDestination_ || agent->arrived_) continue;
        if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent->hasDestination_ = false;
            agent->status_ = NavMeshPathStatus::PathInvalid;
            agent->problem_ = "NavMeshAgent on '" + agent->GameObject().Name() + "': no path to " +
                              Describe(agent->destination_);
            continue;
        }
        // The path is still being planned, so the status stays as it was.
        if (a->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        agent->status_ = a->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
        // Arrival is judged only when the known corners include the end of the path.
        if (a->ncorners == 0 || !(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) continue;
        float remaining = RemainingDistance(*agent);
        // A partial path ends where the agent can get no closer: arriving there is final too.
        if (remaining <= agent->stoppingDistance + kArrivedDistance) {
            // The destination stays set after arrival; this flag ends the braking in
            // SendParameters and keeps later steps from checking again.
            agent->arrived_ = true;
            // Without a stopping distance the crowd settles the agent on the point itself.
            if (agent->stoppingDistance > 0) impl_->crowd->resetMoveTarget(agent->crowdIndex_);
        }
    }
}

void NavWorld::AfterUpdate() {
    // Without agents no bake is started here, and the mesh waits for the first query or agent that
    // needs it.
    if (agents_.empty()) return;
    EnsureBaked();
    const float dt = app_.DeltaTime();
    // With no game time passed, agents stay as they are, and moves made in code are picked up on
    // the next step that has time.
    if (dt > 0) StepCrowd(dt);
}

// Agents stay registered but lose their places before the crowd is freed. Clearing the last result
// makes their messages say "not baked" instead of repeating an old error.
void NavWorld::SceneUnloading(Scene&) {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    impl_->Free();
    last_ = {};
    dirty_ = true;
}

// Marked again because something may have baked since the unloading; the bake itself waits for the
// next use.
void NavWorld::SceneLoaded(Scene&) { dirty_ = true; }

}  // namespace Engine
