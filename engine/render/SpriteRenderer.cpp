/*
 * Turns a sprite's size, pivot and flips into four world-space corners, and registers the
 * component's fields.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/data/Register.h"

namespace Engine {

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Transform& t = GetTransform();
    Vector2 size = sprite ? sprite->WorldSize() : Vector2{};
    Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    // A flip mirrors the picture about its pivot.
    float px = flipX ? 1 - pivot.x : pivot.x;
    float py = flipY ? 1 - pivot.y : pivot.y;
    // The pivot lands on local zero. A width of 4 with pivot.x 0.25 spans -1 to 3; flipped, px
    // becomes 0.75 and the span is -3 to 1.
    float x0 = -px * size.x, x1 = (1 - px) * size.x;
    float y0 = -py * size.y, y1 = (1 - py) * size.y;
    return {t.TransformPoint({x0, y0, 0}), t.TransformPoint({x0, y1, 0}), t.TransformPoint({x1, y1, 0}),
            t.TransformPoint({x1, y0, 0})};
}

ENGINE_REGISTER_COMPONENT(SpriteRenderer, Behaviour)
    .Field("sprite", &SpriteRenderer::sprite)
    .Field("color", &SpriteRenderer::color)
    .Field("flipX", &SpriteRenderer::flipX)
    .Field("flipY", &SpriteRenderer::flipY)
    .Field("sortingOrder", &SpriteRenderer::sortingOrder);

}  // namespace Engine
