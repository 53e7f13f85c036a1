/*
 * Passes the static navigation calls on to the current application's NavWorld and turns a scene's
 * static colliders into the world-space triangles a bake reads. A bake without arguments first
 * collects triangles from the active scene, while the overload taking triangles skips that step.
 * Each supported collider shape is reduced to a box in its own local space, which then follows the
 * object's transform.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
// Looked up afresh on each call, so no reference outlives a change of the current application.
NavWorld& World() { return Application::Current().Get<NavWorld>(); }

bool IsStaticCollider(const Collider& c) {
    if (!c.Enabled() || c.IsTrigger()) return false;
    if (dynamic_cast<const CharacterController*>(&c)) return false;
    // The walk starts at the collider's own object and climbs to the root, because an enabled body
    // on a parent also makes the collider non-static. A disabled body does not count.
    for (const SceneObject* o = &c.GameObject(); o; o = o->ParentObject())
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->Enabled()) return false;
    return true;
}

// Twelve triangles of a box given by its local centre and half size, wound so that every face's
// normal points outward: the bake reads an upward normal as ground.
void AppendBox(const Transform& t, Vector3 center, Vector3 half, std::vector<NavTriangle>& out) {
    Vector3 c[8];
    // Bits 0, 1 and 2 of the index choose the + side on x, y and z: corner 5 (binary 101) is +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                      center.z + ((i & 4) ? half.z : -half.z)};
        c[i] = t.TransformPoint(local);
    }
    const Vector3 middle = t.TransformPoint(center);
    // Each row walks round the edge of its face, so that splitting it from the first corner gives
    // two triangles that don't overlap. Winding differs between rows and is settled per triangle
    // below.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        Vector3 faceMiddle = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) / 4.0f;
        for (int k = 0; k < 2; ++k) {
            NavTriangle tri{c[f[0]], c[f[1 + k]], c[f[2 + k]]};
            Vector3 n = Vector3::Cross(tri.b - tri.a, tri.c - tri.a);
            // Tested on transformed corners, so a mirroring scale is handled too; swapping two
            // corners reverses the normal.
            if (Vector3::Dot(n, faceMiddle - middle) < 0) std::swap(tri.b, tri.c);
            out.push_back(tri);
        }
    }
}
}  // namespace

float NavMeshPath::Length() const {
    // With no corners or just one the loop never runs and the length is 0.
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
}

NavMeshBuildSettings NavMesh::Settings() { return World().settings; }
void NavMesh::SetSettings(const NavMeshBuildSettings& settings) { World().settings = settings; }
NavMeshBakeResult NavMesh::Bake() { return World().Bake(SceneGeometry()); }
NavMeshBakeResult NavMesh::Bake(const std::vector<NavTriangle>& triangles) { return World().Bake(triangles); }
void NavMesh::RequestBake() { World().RequestBake(); }
const NavMeshBakeResult& NavMesh::LastBake() { return World().LastBake(); }
bool NavMesh::HasMesh() {
    // Must come before the question, so that a bake still due is counted in the answer.
    World().EnsureBaked();
    return World().HasMesh();
}
bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    return World().SamplePosition(source, hit, maxDistance);
}
NavMeshPath NavMesh::CalculatePath(Vector3 from, Vector3 to) { return World().CalculatePath(from, to); }
std::vector<NavTriangle> NavMesh::Triangles() { return World().Triangles(); }

std::vector<NavTriangle> NavMesh::SceneGeometry() {
    const Application* app = Application::TryCurrent();
    // No application or no active scene yields an empty list.
    const Scene* scene = app ? app->TryActiveScene() : nullptr;
    return scene ? SceneGeometry(*scene) : std::vector<NavTriangle>{};
}

std::vector<NavTriangle> NavMesh::SceneGeometry(const Scene& scene) {
    std::vector<NavTriangle> out;
    for (Collider* c : scene.FindAll<Collider>()) {
        if (!IsStaticCollider(*c)) continue;
        const Transform& t = c->GetTransform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            AppendBox(t, box->Center(), box->Size() / 2.0f, out);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            float r = sphere->Radius();
            // A sphere becomes its enclosing cube, with sides of 2r.
            AppendBox(t, sphere->Center(), {r, r, r}, out);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            float r = capsule->Radius();
            Vector3 half{r, r, r};
            // Height spans the whole capsule, caps included, so half of it is never taken below
            // the radius: height 2 and radius 0.5 give 1, height 0.6 gives 0.5. The clamp keeps
            // the axis index valid.
            half[std::clamp(capsule->Direction(), 0, 2)] = std::max(capsule->Height() / 2, r);
            AppendBox(t, capsule->Center(), half, out);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && !mesh->Vertices().empty()) {
            // The bounds start from the first vertex, hence the check for an empty mesh above.
            // Hollows and openings inside these bounds are filled by the box.
            Vector3 lo = mesh->Vertices()[0], hi = lo;
            for (Vector3 v : mesh->Vertices()) {
                lo = Vector3::Min(lo, v);
                hi = Vector3::Max(hi, v);
            }
            AppendBox(t, (lo + hi) / 2.0f, (hi - lo) / 2.0f, out);
        }
    }
    return out;
}

}  // namespace Engine
