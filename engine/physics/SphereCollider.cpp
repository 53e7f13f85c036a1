#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Register.h"
#include "engine/physics/BulletTypes.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(r, 1e-4f));
}

float SphereCollider::Volume(Vector3 scale) const {
    float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return 4.18879020f * r * r * r;
}

ENGINE_REGISTER_COMPONENT(SphereCollider, Collider)
    .Property<float>(
        "radius", [](SphereCollider& c, const float& v) { c.SetRadius(v); },
        [](const SphereCollider& c) { return c.Radius(); })
    .Property<Vector3>(
        "center", [](SphereCollider& c, const Vector3& v) { c.SetCenter(v); },
        [](const SphereCollider& c) { return c.Center(); });

}  // namespace Engine
