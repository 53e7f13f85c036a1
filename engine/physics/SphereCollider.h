#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A sphere around `center`; the largest axis of the world scale scales the radius.
class SphereCollider : public CenteredCollider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
