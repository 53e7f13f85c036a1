#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A sphere around `center`; the largest axis of the world scale scales the radius.
class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);

protected:
    Vector3 ShapeCenter() const override { return center_; }
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    Vector3 center_;
};

}  // namespace Engine
