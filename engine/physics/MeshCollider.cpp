#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/data/Register.h"
#include "engine/physics/BulletTypes.h"

namespace Engine {

void MeshCollider::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    ShapeChanged();
}

btCollisionShape* MeshCollider::CreateShape(Vector3 scale) const {
    if (vertices_.size() < 4) return nullptr;
    auto* hull = new btConvexHullShape();
    for (Vector3 v : vertices_) hull->addPoint(detail::ToBt(Vector3::Scale(v, scale)), false);
    hull->recalcLocalAabb();
    // Bullet grows a hull by its margin; a thin one keeps the hull where the mesh is.
    hull->setMargin(0.005f);
    return hull;
}

float MeshCollider::Volume(Vector3 scale) const {
    if (vertices_.empty()) return 0;
    Vector3 lo = Vector3::Scale(vertices_[0], scale), hi = lo;
    for (Vector3 v : vertices_) {
        lo = Vector3::Min(lo, Vector3::Scale(v, scale));
        hi = Vector3::Max(hi, Vector3::Scale(v, scale));
    }
    Vector3 s = hi - lo;
    // The box around the points; enough to share mass between the shapes of one body.
    return std::fabs(s.x * s.y * s.z);
}

ENGINE_REGISTER_COMPONENT(MeshCollider, Collider)
    .Property("vertices", &MeshCollider::Vertices, &MeshCollider::SetVertices)
    .Property("convex", &MeshCollider::Convex, &MeshCollider::SetConvex);

}  // namespace Engine
