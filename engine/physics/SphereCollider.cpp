/*
 * Builds a Bullet sphere and a volume from the stored radius and the world scale, both starting
 * from the same scaled radius.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Register.h"
#include "engine/physics/BulletTypes.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    // An unchanged radius returns early, so ShapeChanged runs only on a real change.
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    // A zero radius or scale still yields a sphere of radius 0.0001, while Volume gives 0.
    return new btSphereShape(std::max(r, 1e-4f));
}

float SphereCollider::Volume(Vector3 scale) const {
    float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return 4.18879020f * r * r * r;
}

ENGINE_REGISTER_COMPONENT(SphereCollider, CenteredCollider)
    .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);

}  // namespace Engine
