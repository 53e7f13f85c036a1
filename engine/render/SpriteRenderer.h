#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace Engine {

// Shows a sprite in the world, on the plane of its object facing -z, tinted by a colour.
class SpriteRenderer : public Behaviour {
public:
    Ref<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    // Among sprites, higher orders draw later (on top).
    int sortingOrder = 0;

    // World-space corners (bottom-left, top-left, top-right, bottom-right) of the sprite as
    // drawn, with the pivot, flips and the object's scale and rotation applied; all at the
    // object's position when there is no sprite.
    std::array<Vector3, 4> WorldCorners() const;
};

}  // namespace Engine
