#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A box of `size` (edge lengths in the object's space) around `center`.
class BoxCollider : public CenteredCollider {
public:
    Vector3 Size() const { return size_; }
    // Writing the same size again costs nothing, so callers may set it every frame.
    void SetSize(Vector3 size);

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace Engine
