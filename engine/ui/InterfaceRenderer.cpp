/*
 * Turns the interface's graphics into textured triangles, by two routes that AfterLateUpdate hooks
 * into the renderer. The overlay route, Draw and DrawGraphic, works in screen pixels and hands
 * triangles over at once. The world route, AddWorldBatches and AddWorldCanvas, runs per camera and
 * collects batches that carry a sorting order and an anchor point. Both describe a shape as
 * fractions of its rect and place it with Quad, and both update a canvas's layout before reading
 * its graphics. A new kind of graphic needs a branch in each route, or it draws nothing there.
 */
#include "engine/ui/InterfaceRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The rect's corners span a parallelogram (on the screen, or in the scene); (u, v) are fractions
// along its edges.
template <class V>
struct Quad {
    // Three corners are enough for a parallelogram. WorldCorners runs bottom-left, top-left,
    // top-right, bottom-right, so c[3] ends the bottom edge and c[1] the left one.
    V origin, across, up;
    explicit Quad(const RectTransform& rt) {
        auto c = rt.WorldCorners();
        origin = V(c[0]);
        across = V(c[3]) - origin;
        up = V(c[1]) - origin;
    }
    V At(Vector2 uv) const { return origin + across * uv.x + up * uv.y; }
};

// An image's shown part as triangles, in fractions of its rect.
std::vector<Vector2> ShapeTriangles(const Image& image) {
    std::vector<Vector2> out;
    std::vector<Vector2> shape = image.FilledShape();
    if (shape.size() < 3) return out;
    // FilledShape returns a fan around its first point only for radial fills; this test has to
    // agree with it, since the polygon itself does not say which kind it is.
    bool fan = image.imageType == ImageType::Filled && image.fillMethod != FillMethod::Horizontal &&
               image.fillMethod != FillMethod::Vertical;
    if (fan) {
        // Each neighbouring pair of outer points makes a triangle with point 0: a shape of 5
        // points gives 3 triangles, 9 entries.
        for (size_t i = 1; i + 1 < shape.size(); ++i)
            for (size_t k : {size_t{0}, i, i + 1}) out.push_back(shape[k]);
    } else {
        // The four corners come in order around the rectangle, and the diagonal from 0 to 2 splits
        // it into two triangles.
        for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(shape[i]);
    }
    return out;
}

// In the scene there is no screen-space mask to cut the corners, so a plain rounded image is
// drawn as a rounded outline fanned from its centre.
std::vector<Vector2> RoundedTriangles(const RoundedImage& image, Vector2 size) {
    // The rim points are divided by the size further down, so a flat rect has to leave here.
    if (size.x <= 0 || size.y <= 0) return {};
    Vector4 r = image.EffectiveCornerRadii();  // top-left, top-right, bottom-right, bottom-left
    struct Corner {
        Vector2 at, inward;
        float radius, from;
    };
    // Each entry holds a corner, the direction into the rect, its radius and the angle its arc
    // starts at. They run anticlockwise from the bottom-left, each arc turning 90 degrees on from
    // its start (the first from 180 to 270), so the arcs join into one unbroken rim. The radii
    // arrive top-left first, which is why the bottom-left takes r.w.
    const Corner corners[] = {{{0, 0}, {1, 1}, r.w, 180},
                              {{size.x, 0}, {-1, 1}, r.z, 270},
                              {{size.x, size.y}, {-1, -1}, r.y, 0},
                              {{0, size.y}, {1, -1}, r.x, 90}};
    std::vector<Vector2> rim;
    for (const Corner& c : corners) {
        Vector2 centre{c.at.x + c.inward.x * c.radius, c.at.y + c.inward.y * c.radius};
        // A rounded corner gets 7 points, 15 degrees apart. A square one gets a single point, the
        // corner itself, and the angle below must then not divide by steps.
        const int steps = c.radius > 0 ? 6 : 0;
        for (int i = 0; i <= steps; ++i) {
            float a = (c.from + 90.0f * (steps ? float(i) / steps : 0)) * kPi / 180;
            rim.push_back({centre.x + std::cos(a) * c.radius, centre.y + std::sin(a) * c.radius});
        }
    }
    std::vector<Vector2> out;
    Vector2 mid{0.5f, 0.5f};
    for (size_t i = 0; i < rim.size(); ++i) {
        // The remainder joins the last rim point to the first and closes the outline. Four square
        // corners give 4 rim points and so 4 triangles. The rim is in local units, so it is
        // divided by the size to give the fractions Quad::At expects.
        Vector2 a = rim[i], b = rim[(i + 1) % rim.size()];
        for (Vector2 p : {mid, Vector2{a.x / size.x, a.y / size.y}, Vector2{b.x / size.x, b.y / size.y}})
            out.push_back(p);
    }
    return out;
}

// Texture sizes come in steps, so a label that moves does not make a new texture every frame.
int TextPixelSize(float pixels) {
    // Rounds up to the next step, so the texture is not coarser than asked for until the upper
    // limit cuts in: 21 becomes 24, 33 becomes 40, 100 becomes 112. The clamp then lifts 4 to 8
    // and holds 300 down to 256.
    int p = static_cast<int>(std::ceil(std::max(pixels, 1.0f)));
    int step = p < 32 ? 4 : p < 96 ? 8 : 16;
    return std::clamp((p + step - 1) / step * step, 8, 256);
}

// How many of the camera's pixels a world-space length `span` at `at` covers, upright on its
// picture; `fallback` when it lies behind the camera.
float PixelsOnCamera(const Camera& camera, Vector3 at, Vector3 span, float fallback) {
    Vector3 a = camera.WorldToScreenPoint(at), b = camera.WorldToScreenPoint(at + span);
    // A point at or behind the camera has no usable place on the picture, so if either end lies
    // there the distance between them would mean nothing.
    if (a.z <= 0 || b.z <= 0) return fallback;
    float pixels = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    return std::isfinite(pixels) ? pixels : fallback;
}

WorldBatch TextBatch(const TextureInfo& t, const Transform& transform, Vector2 lo, Vector2 size,
                     Color color) {
    WorldBatch b;
    b.texture = t.id;
    // The points go bottom-left, top-left, top-right, bottom-right, and the uv table below must
    // keep the same order, or the letters come out turned or mirrored.
    Vector3 p[4] = {transform.TransformPoint({lo.x, lo.y, 0}),
                    transform.TransformPoint({lo.x, lo.y + size.y, 0}),
                    transform.TransformPoint({lo.x + size.x, lo.y + size.y, 0}),
                    transform.TransformPoint({lo.x + size.x, lo.y, 0})};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) b.triangles.push_back({p[i], uv[i], color});
    return b;
}

// The corner of a box of `size` that lies at (0, 0) when the box hangs from its anchor there.
Vector2 AnchoredCorner(TextAnchor anchor, Vector2 size) {
    // The anchors count along rows of three from the upper left, so the remainder gives the column
    // and the quotient the row. Value 4 is the middle: both factors are 0.5 and the corner is half
    // a box left and below. Value 0 gives (0, -height), a box hanging down to the right.
    int a = static_cast<int>(anchor);
    float fx = (a % 3) * 0.5f;      // left, centre, right
    float fy = 1 - (a / 3) * 0.5f;  // upper, middle, lower
    return {-size.x * fx, -size.y * fy};
}

}  // namespace

std::vector<Vertex2D> InterfaceRenderer::ImageTriangles(const Image& image) {
    std::vector<Vertex2D> out;
    const RectTransform* rt = image.GetRectTransform();
    if (!rt) return out;
    Quad<Vector2> quad(*rt);
    // The same fraction serves as position and texture coordinate, so a partly filled sprite is
    // cut off rather than squeezed into the part that shows.
    for (Vector2 uv : ShapeTriangles(image)) out.push_back({quad.At(uv), uv, image.color});
    return out;
}

void InterfaceRenderer::AfterLateUpdate() {
    // This runs every frame, but the callbacks may be added only once, or everything would be
    // drawn several times over. They hold this, so the service has to outlive the renderer's use
    // of them.
    if (attached_ || app_.IsHeadless()) return;
    attached_ = true;
    auto& renderer = app_.Get<Renderer>();
    renderer.AddOverlay([this](Renderer& r) { Draw(r); });
    renderer.AddWorldSource([this](Renderer& r, const Camera& camera, std::vector<WorldBatch>& out) {
        AddWorldBatches(r, camera, out);
    });
}

void InterfaceRenderer::Draw(Renderer& renderer) {
    if (!app_.HasActiveScene()) return;
    std::vector<Canvas*> canvases;
    // Only a canvas that is its own sorting canvas starts a drawing pass; one that sorts with
    // another canvas is passed over.
    for (Canvas* c : app_.ActiveScene().FindAll<Canvas>())
        if (c->SortingCanvas() == c && c->IsShown() && c->IsScreenSpace()) canvases.push_back(c);
    // A stable sort keeps canvases of equal sorting order in the order FindAll gave them, so they
    // do not swap places through the sort.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        c->UpdateLayout();
        for (Graphic* g : c->GraphicsInDrawOrder()) DrawGraphic(renderer, *g);
    }
}

void InterfaceRenderer::DrawGraphic(Renderer& renderer, const Graphic& graphic) {
    const RectTransform* rt = graphic.GetRectTransform();
    if (!rt || graphic.color.a <= 0) return;
    // A rounded image is an Image too, so it enters this branch and is told apart only after its
    // triangles are made.
    if (auto* image = dynamic_cast<const Image*>(&graphic)) {
        unsigned texture = 0;
        if (image->sprite && !image->sprite->texture.empty())
            texture = renderer.ImageTexture(app_.Assets().Resolve(image->sprite->texture)).id;
        std::vector<Vertex2D> triangles = ImageTriangles(*image);
        if (auto* rounded = dynamic_cast<const RoundedImage*>(image)) {
            Rect r = rt->WorldRect();
            // Radii are in the node's local units and the renderer wants pixels: a radius of 10 at
            // scale 2 becomes 20. The absolute value keeps the radii positive on a mirrored node.
            float scale = std::fabs(rt->LossyScale().x);
            Vector4 radii = rounded->EffectiveCornerRadii() * scale;
            // The renderer counts corners from the bottom-left, anticlockwise.
            renderer.DrawTriangles2D(triangles, texture, true, {radii.w, radii.z, radii.y, radii.x},
                                     RectSize(r), RectMin(r));
        } else {
            renderer.DrawTriangles2D(triangles, texture);
        }
    } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        unsigned texture = 0;
        if (auto* target = dynamic_cast<const RenderTexture*>(raw->GetTexture()))
            texture = renderer.RenderTextureId(*target);
        Quad<Vector2> quad(*rt);
        // The corner fractions are mapped into uvRect for the texture only, while the position
        // keeps the full rect. With uvRect (0.5, 0, 0.5, 1) the u coordinate runs from 0.5 to 1,
        // so the right half of the texture fills the whole rect.
        const Rect& shown = raw->uvRect;
        std::vector<Vertex2D> v;
        for (Vector2 f :
             {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 0}, Vector2{1, 1}, Vector2{1, 0}})
            v.push_back(
                {quad.At(f), {shown.x + f.x * shown.width, shown.y + f.y * shown.height}, raw->color});
        renderer.DrawTriangles2D(v, texture);
    } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (text->text.empty()) return;
        // The text is rasterised at its final pixel height, so size 20 at scale 1.5 asks for 30
        // pixels, and its texture is then drawn one texel to a pixel. The size is held to at least
        // 1.
        float scale = std::fabs(rt->LossyScale().y);
        int a = static_cast<int>(text->alignment);
        TextureInfo t = renderer.TextTexture(
            text->text, std::max(1, static_cast<int>(std::lround(text->fontSize * scale))),
            static_cast<TextLines>(a % 3));
        if (!t.id) return;
        Rect box = rt->WorldRect();
        float fx = (a % 3) * 0.5f;      // left, centre, right
        float fy = 1 - (a / 3) * 0.5f;  // upper, middle, lower
        Vector2 size{static_cast<float>(t.width), static_cast<float>(t.height)};
        // The room left over in the box is shared out by the alignment: text 80 wide in a box of
        // 200, centred, starts 60 in. Text larger than its box makes the remainder negative and
        // sticks out evenly when centred.
        Vector2 lo{box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy};
        Vector2 hi = lo + size;
        auto draw = [&](Vector2 offset, Color c) {
            Vector2 l = lo + offset, h = hi + offset;
            std::vector<Vertex2D> v = {{{l.x, l.y}, {0, 0}, c}, {{l.x, h.y}, {0, 1}, c},
                                       {{h.x, h.y}, {1, 1}, c}, {{l.x, l.y}, {0, 0}, c},
                                       {{h.x, h.y}, {1, 1}, c}, {{h.x, l.y}, {1, 0}, c}};
            renderer.DrawTriangles2D(v, t.id);
        };
        // The outline is the letters drawn in its colour at eight offsets around them.
        if (text->outlineColor.a > 0 && text->outlineWidth > 0) {
            const float w = text->outlineWidth * scale;
            // The diagonal offsets use 0.7, close to the square root of one half, so all eight lie
            // about the same distance from the letters.
            for (Vector2 d :
                 {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}, Vector2{0.7f, 0.7f},
                  Vector2{-0.7f, 0.7f}, Vector2{0.7f, -0.7f}, Vector2{-0.7f, -0.7f}})
                draw(d * w, text->outlineColor);
        }
        // The letters go last so that they cover the outline copies beneath them.
        draw({0, 0}, text->color);
    }
}

void InterfaceRenderer::AddWorldBatches(Renderer& renderer, const Camera& camera,
                                        std::vector<WorldBatch>& out) {
    if (!app_.HasActiveScene()) return;
    Scene& scene = app_.ActiveScene();
    for (WorldText* label : scene.FindAll<WorldText>()) {
        if (!label->Enabled() || label->text.empty() || label->color.a <= 0) continue;
        if (!camera.SeesLayer(label->GameObject().Layer())) continue;
        const Transform& t = label->GetTransform();
        // The height of one line in the label's local units; zero or less would leave nothing to
        // rasterise or scale.
        float line = label->fontSize * label->characterSize;
        if (line <= 0) continue;
        float pixels =
            PixelsOnCamera(camera, t.Position(), t.TransformVector({0, line, 0}), float(label->fontSize));
        int pixelSize = TextPixelSize(pixels);
        TextureInfo tex = renderer.TextTexture(label->text, pixelSize);
        if (!tex.id) continue;
        // Local units per texture pixel, so that a line is fontSize * characterSize high.
        float k = line / pixelSize;
        Vector2 size{tex.width * k, tex.height * k};
        WorldBatch b = TextBatch(tex, t, AnchoredCorner(label->anchor, size), size, label->color);
        b.sortingOrder = label->sortingOrder;
        b.anchor = t.Position();
        out.push_back(std::move(b));
    }
    for (Canvas* c : scene.FindAll<Canvas>())
        if (c->SortingCanvas() == c && c->IsShown() && !c->IsScreenSpace() &&
            camera.SeesLayer(c->GameObject().Layer()))
            AddWorldCanvas(renderer, camera, *c, out);
}

void InterfaceRenderer::AddWorldCanvas(Renderer& renderer, const Camera& camera, Canvas& canvas,
                                       std::vector<WorldBatch>& out) {
    canvas.UpdateLayout();
    // One distance for the whole canvas keeps its graphics in their drawing order.
    Vector3 anchor = canvas.RootCanvas()->GetTransform().Position();
    auto add = [&](WorldBatch b) {
        // An image filled to nothing, or a graphic of a kind not handled below, leaves its batch
        // without triangles and is dropped here.
        if (b.triangles.empty()) return;
        b.sortingOrder = canvas.sortingOrder;
        b.anchor = anchor;
        out.push_back(std::move(b));
    };
    for (Graphic* g : canvas.GraphicsInDrawOrder()) {
        const RectTransform* rt = g->GetRectTransform();
        if (!rt || g->color.a <= 0) continue;
        Quad<Vector3> quad(*rt);
        WorldBatch b;
        if (auto* image = dynamic_cast<const Image*>(g)) {
            if (image->sprite && !image->sprite->texture.empty())
                b.texture = renderer.ImageTexture(app_.Assets().Resolve(image->sprite->texture)).id;
            // The rounded outline covers the whole rect, so only a simple image can use it. A
            // filled one takes its shape from the fill and keeps square corners here.
            auto* rounded = dynamic_cast<const RoundedImage*>(image);
            std::vector<Vector2> shape = rounded && image->imageType == ImageType::Simple
                                             ? RoundedTriangles(*rounded, rt->Size())
                                             : ShapeTriangles(*image);
            for (Vector2 uv : shape) b.triangles.push_back({quad.At(uv), uv, image->color});
        } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
            if (auto* target = dynamic_cast<const RenderTexture*>(raw->GetTexture()))
                b.texture = renderer.RenderTextureId(*target);
            const Rect& shown = raw->uvRect;
            for (Vector2 f :
                 {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 0}, Vector2{1, 1}, Vector2{1, 0}})
                b.triangles.push_back(
                    {quad.At(f), {shown.x + f.x * shown.width, shown.y + f.y * shown.height}, raw->color});
        } else if (auto* text = dynamic_cast<const Text*>(g)) {
            if (text->text.empty() || text->fontSize <= 0) continue;
            float pixels =
                PixelsOnCamera(camera, rt->Position(), rt->TransformVector({0, float(text->fontSize), 0}),
                               float(text->fontSize));
            int pixelSize = TextPixelSize(pixels);
            int a = static_cast<int>(text->alignment);
            TextureInfo tex = renderer.TextTexture(text->text, pixelSize, static_cast<TextLines>(a % 3));
            if (!tex.id) continue;
            float k = float(text->fontSize) / pixelSize;
            Vector2 size{tex.width * k, tex.height * k};
            // Here the box is the local rect, not the world bounds used on the screen, because
            // TextBatch carries the points through the transform itself. The text therefore turns
            // and scales with its node.
            Rect box = rt->GetRect();
            float fx = (a % 3) * 0.5f;
            float fy = 1 - (a / 3) * 0.5f;
            Vector2 lo{box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy};
            b = TextBatch(tex, *rt, lo, size, text->color);
        }
        add(std::move(b));
    }
}

ENGINE_REGISTER_SERVICE(InterfaceRenderer);

}  // namespace Engine
