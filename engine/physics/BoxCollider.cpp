/*
 * Builds a Bullet box from the edge lengths and the world scale, and computes its volume from the
 * same two.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Register.h"
#include "engine/physics/BulletTypes.h"

namespace Engine {

void BoxCollider::SetSize(Vector3 size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(Vector3 scale) const {
    Vector3 half =
        Vector3::Scale(Vector3{std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)}, scale) * 0.5f;
    // Bullet takes half extents: an edge of 2 under scale 3 gives 3. The floor keeps a zero edge
    // from making a flat shape.
    half = Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f});
    auto* box = new btBoxShape(detail::ToBt(half));
    // Bullet rounds the corners by the margin; keep it small against thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

float BoxCollider::Volume(Vector3 scale) const {
    // The floor isn't applied here, so a box with a zero edge has volume 0.
    Vector3 s = Vector3::Scale(size_, scale);
    return std::fabs(s.x * s.y * s.z);
}

ENGINE_REGISTER_COMPONENT(BoxCollider, CenteredCollider)
    .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);

}  // namespace Engine
