#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// The convex hull of a point cloud in the object's space (typically the vertices of a mesh).
// Concave meshes are not simulated: the hull is used for them as well.
class MeshCollider : public Collider {
public:
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex) { convex_ = convex; }

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    std::vector<Vector3> vertices_;
    bool convex_ = true;
};

}  // namespace Engine
