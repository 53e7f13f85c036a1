/*
 * Holds the corner radii, fits them to the current rect and uses the fitted radii to refuse hits
 * outside the rounded corners. The stored radii are left as set, so they return in full when the
 * rect grows again.
 */
#include "engine/ui/RoundedImage.h"

#include <algorithm>

#include "engine/data/Register.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void RoundedImage::SetCornerRadii(Vector4 r) {
    radii_ = {std::max(r.x, 0.0f), std::max(r.y, 0.0f), std::max(r.z, 0.0f), std::max(r.w, 0.0f)};
}

Vector4 RoundedImage::EffectiveCornerRadii() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return radii_;
    Vector2 size = rt->Size();
    float w = std::max(size.x, 0.0f), h = std::max(size.y, 0.0f);
    const Vector4& r = radii_;
    float scale = 1;
    auto fit = [&](float side, float a, float b) {
        // One scale serves all four corners, set by the tightest side. On a side of 100, radii 80
        // and 40 add up to 120, so every radius is multiplied by 100 / 120.
        if (a + b > side) scale = std::min(scale, a + b > 0 ? side / (a + b) : 1.0f);
    };
    fit(w, r.x, r.y);  // top
    fit(w, r.w, r.z);  // bottom
    fit(h, r.x, r.w);  // left
    fit(h, r.y, r.z);  // right
    return r * scale;
}

bool RoundedImage::IsRaycastLocationValid(Vector2 p) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return true;
    Rect rect = rt->GetRect();
    Vector2 lo = RectMin(rect), hi = RectMax(rect);
    Vector4 r = EffectiveCornerRadii();
    struct Corner {
        float radius;
        Vector2 centre;
        float sx, sy;  // which way is outwards from the centre
    };
    const Corner corners[] = {{r.x, {lo.x + r.x, hi.y - r.x}, -1, 1},
                              {r.y, {hi.x - r.y, hi.y - r.y}, 1, 1},
                              {r.z, {hi.x - r.z, lo.y + r.z}, 1, -1},
                              {r.w, {lo.x + r.w, lo.y + r.w}, -1, -1}};
    for (const Corner& c : corners) {
        if (c.radius <= 0) continue;
        Vector2 d = p - c.centre;
        // Only the quadrant outwards of the arc's centre can be cut. With radius 10, a point 8 and
        // 8 beyond the centre has 128 > 100 and is refused.
        if (d.x * c.sx > 0 && d.y * c.sy > 0 && d.SqrMagnitude() > c.radius * c.radius) return false;
    }
    return true;
}

ENGINE_REGISTER_COMPONENT(RoundedImage, Image)
    .Property("cornerRadii", &RoundedImage::CornerRadii, &RoundedImage::SetCornerRadii);

}  // namespace Engine
