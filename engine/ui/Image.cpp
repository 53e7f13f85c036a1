/*
 * Works out which part of an image shows, as a point test (IsFilledAt) and as a polygon
 * (FilledShape). Both work in fractions of the rect and take radial fills from the same
 * RadialSweep, so a change to how one reads the fill has to be made in the other too. Angles are
 * those of the unit square: in a wide rect 45 degrees is still the corner-to-corner diagonal.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

constexpr float kAngleSlack = 1e-3f;  // degrees; keeps the edges of a wedge inside it

// A radial fill: the point it turns about, the direction (degrees, counter-clockwise from +x)
// its sweep starts at, which way it turns (+1 counter-clockwise, -1 clockwise) and how far.
struct Sweep {
    Vector2 centre;
    float from;
    float turn;
    float extent;
};

// The second remainder brings negative origins into range: Wrap(-1, 4) is 3, Wrap(5, 4) is 1.
int Wrap(int origin, int count) { return ((origin % count) + count) % count; }

// Half of a Radial90 at origin 0 turns about (0, 0): clockwise it runs from 90 down to 45 degrees,
// anticlockwise from 0 up to 45.
Sweep RadialSweep(FillMethod method, int origin, bool clockwise, float amount) {
    // Per origin: the centre and the angle a clockwise sweep starts at.
    struct Start {
        Vector2 centre;
        float clockwiseFrom;
    };
    // Rows follow the order of Origin90, Origin180 and Origin360, so reordering those enums means
    // reordering these.
    static const Start k90[] = {{{0, 0}, 90}, {{0, 1}, 0}, {{1, 1}, 270}, {{1, 0}, 180}};
    static const Start k180[] = {{{0.5f, 0}, 180}, {{0, 0.5f}, 90}, {{0.5f, 1}, 360}, {{1, 0.5f}, 270}};
    static const Start k360[] = {
        {{0.5f, 0.5f}, 270}, {{0.5f, 0.5f}, 0}, {{0.5f, 0.5f}, 90}, {{0.5f, 0.5f}, 180}};
    float total = method == FillMethod::Radial90 ? 90.0f : method == FillMethod::Radial180 ? 180.0f : 360.0f;
    const Start* table = method == FillMethod::Radial90 ? k90 : method == FillMethod::Radial180 ? k180 : k360;
    const Start& s = table[Wrap(origin, 4)];
    Sweep sweep{s.centre, s.clockwiseFrom, clockwise ? -1.0f : 1.0f, total * amount};
    // Anticlockwise, a wedge or half-disc starts from its other edge; a full turn from the same side.
    if (!clockwise && total < 360) sweep.from = s.clockwiseFrom - total;
    return sweep;
}

float Degrees(Vector2 d) { return std::atan2(d.y, d.x) * Mathf::Rad2Deg; }

// How far along the sweep a direction lies, in degrees [0, 360).
float Offset(const Sweep& s, float angle) { return Mathf::Repeat(s.turn * (angle - s.from), 360.0f); }

bool Covers(const Sweep& s, float angle) {
    float off = Offset(s, angle);
    // The second test catches a direction that rounding puts just before the start: -0.0005
    // degrees wraps to 359.9995.
    return off <= s.extent + kAngleSlack || off >= 360.0f - kAngleSlack;
}

// Where a ray from a point of the unit square leaves it.
Vector2 Boundary(Vector2 from, float angle) {
    float r = angle * Mathf::Deg2Rad;
    Vector2 d{std::cos(r), std::sin(r)};
    // The cosine of 90 degrees comes out as a tiny non-zero number. Left negative, it would make
    // the distance from (0, 0) to the left side 0, and the point would stay there instead of
    // reaching (0, 1).
    if (std::fabs(d.x) < 1e-6f) d.x = 0;
    if (std::fabs(d.y) < 1e-6f) d.y = 0;
    float t = Mathf::Infinity;
    if (d.x != 0) t = std::min(t, ((d.x > 0 ? 1.0f : 0.0f) - from.x) / d.x);
    if (d.y != 0) t = std::min(t, ((d.y > 0 ? 1.0f : 0.0f) - from.y) / d.y);
    if (!std::isfinite(t) || t < 0) t = 0;
    return {Mathf::Clamp01(from.x + d.x * t), Mathf::Clamp01(from.y + d.y * t)};
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
    if (!sprite) return;
    if (RectTransform* rt = GetRectTransform()) rt->SetSize(sprite->size);
}

bool Image::IsFilledAt(Vector2 uv) const {
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
    if (imageType != ImageType::Filled) return true;
    float f = fillAmount_;
    // Without this an empty fill would still take the points on its starting edge, as uv.x <= 0
    // holds at 0.
    if (f <= 0) return false;
    if (f >= 1) return true;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            return Wrap(fillOrigin, 2) == static_cast<int>(OriginHorizontal::Left) ? uv.x <= f
                                                                                   : uv.x >= 1 - f;
        case FillMethod::Vertical:
            return Wrap(fillOrigin, 2) == static_cast<int>(OriginVertical::Bottom) ? uv.y <= f
                                                                                   : uv.y >= 1 - f;
        default: {
            Sweep s = RadialSweep(fillMethod, fillOrigin, fillClockwise, f);
            Vector2 d = uv - s.centre;
            // The centre itself has no direction to measure, so it counts as shown.
            if (d.SqrMagnitude() < 1e-12f) return true;
            return Covers(s, Degrees(d));
        }
    }
}

std::vector<Vector2> Image::FilledShape() const {
    // ShapeTriangles in the renderer splits the box by index, so its corners must stay in this
    // order around the outline.
    auto box = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vector2>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    };
    if (imageType != ImageType::Filled) return box(0, 0, 1, 1);
    float f = fillAmount_;
    if (f <= 0) return {};
    switch (fillMethod) {
        case FillMethod::Horizontal:
            return Wrap(fillOrigin, 2) == 0 ? box(0, 0, f, 1) : box(1 - f, 0, 1, 1);
        case FillMethod::Vertical:
            return Wrap(fillOrigin, 2) == 0 ? box(0, 0, 1, f) : box(0, 1 - f, 1, 1);
        default: {
            Sweep s = RadialSweep(fillMethod, fillOrigin, fillClockwise, f);
            // The boundary runs from the start ray to the end ray through every corner between.
            std::vector<std::pair<float, Vector2>> rim;
            for (Vector2 corner : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}}) {
                Vector2 d = corner - s.centre;
                // A Radial90 turns about a corner, which is already the fan's first point.
                if (d.SqrMagnitude() < 1e-12f) continue;
                float off = Offset(s, Degrees(d));
                // A corner on the start or end ray is left out, since Boundary adds that point
                // itself.
                if (off > kAngleSlack && off < s.extent - kAngleSlack) rim.emplace_back(off, corner);
            }
            // The corners above come in one fixed order, while the sweep can start elsewhere and
            // turn either way.
            std::sort(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
            // A full clockwise Radial90 at origin 0 gives (0, 0), (0, 1), (1, 1), (1, 0); at half
            // it stops at (1, 1).
            std::vector<Vector2> fan{s.centre, Boundary(s.centre, s.from)};
            for (auto& [off, corner] : rim) fan.push_back(corner);
            fan.push_back(Boundary(s.centre, s.from + s.turn * s.extent));
            return fan;
        }
    }
}

ENGINE_REGISTER_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
ENGINE_REGISTER_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                     {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180},
                     {"Radial360", FillMethod::Radial360});

// fillAmount is registered by its accessors, not as a field, so a value set through them is
// clamped.
ENGINE_REGISTER_COMPONENT(Image, Graphic)
    .Field("sprite", &Image::sprite)
    .Field("imageType", &Image::imageType)
    .Field("fillMethod", &Image::fillMethod)
    .Field("fillOrigin", &Image::fillOrigin)
    .Field("fillClockwise", &Image::fillClockwise)
    .Field("preserveAspect", &Image::preserveAspect)
    .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
    .Operation("SetFillAmount", &Image::SetFillAmount);

}  // namespace Engine
