#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A box of `size` (edge lengths in the object's space) around `center`.
class BoxCollider : public Collider {
public:
    Vector3 Size() const { return size_; }
    // Writing the same size again costs nothing, so callers may set it every frame.
    void SetSize(Vector3 size);
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);

protected:
    Vector3 ShapeCenter() const override { return center_; }
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_;
};

}  // namespace Engine
