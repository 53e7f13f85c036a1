/*
 * Turns a radius, a total height and an axis into a Bullet capsule and its volume. Both results go
 * through Dimensions, so shape and volume agree on the scaled and clamped sizes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/physics/BulletTypes.h"

namespace Engine {

namespace {
// Radius and length of the straight part for a capsule along `axis` under a world scale.
void Dimensions(float radius, float height, int axis, Vector3 scale, float& r, float& straight) {
    float along = scale[axis];
    // The cross-section stays round, so the larger of the two other scales wins; for axis 2 these
    // are x and y.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    r = std::max(std::fabs(radius) * across, 1e-4f);
    // Height includes both caps. Radius 0.5 and height 2 at scale 1 leave 1 straight; height 0.8
    // leaves 0, a sphere.
    straight = std::max(0.0f, std::fabs(height) * along - 2 * r);
}
}  // namespace

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // The axis later indexes the scale vector, so a bad one is refused before anything changes.
    if (axis < 0 || axis > 2)
        throw std::invalid_argument("CapsuleCollider: direction is 0 (x), 1 (y) or 2 (z)");
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(Vector3 scale) const {
    float r, straight;
    Dimensions(radius_, height_, direction_, scale, r, straight);
    if (direction_ == 0) return new btCapsuleShapeX(r, straight);
    if (direction_ == 2) return new btCapsuleShapeZ(r, straight);
    // Bullet's plain capsule lies along y.
    return new btCapsuleShape(r, straight);
}

float CapsuleCollider::Volume(Vector3 scale) const {
    float r, straight;
    Dimensions(radius_, height_, direction_, scale, r, straight);
    // A cylinder plus the two caps as one sphere: r 0.5 and straight 1 give about 1.309.
    return 3.14159265f * r * r * (straight + 4.0f / 3.0f * r);
}

ENGINE_REGISTER_COMPONENT(CapsuleCollider, CenteredCollider)
    .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
    .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
    .Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);

}  // namespace Engine
