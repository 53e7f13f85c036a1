#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A capsule around `center` whose total length `height` (caps included) runs along the local
// axis `direction` (0 = x, 1 = y, 2 = z). A height below twice the radius gives a sphere.
class CapsuleCollider : public CenteredCollider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace Engine
