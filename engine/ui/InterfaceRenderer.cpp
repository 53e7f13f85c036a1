#include "engine/ui/InterfaceRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedImage.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

// The rect's corners span a parallelogram on the screen; (u, v) are fractions along its edges.
struct Quad {
    Vector2 origin, across, up;
    explicit Quad(const RectTransform& rt) {
        auto c = rt.WorldCorners();
        origin = {c[0].x, c[0].y};
        across = Vector2{c[3].x, c[3].y} - origin;
        up = Vector2{c[1].x, c[1].y} - origin;
    }
    Vector2 At(Vector2 uv) const { return origin + across * uv.x + up * uv.y; }
};

void Push(std::vector<Vertex2D>& out, const Quad& q, Vector2 uv, Color color) { out.push_back({q.At(uv), uv, color}); }

}  // namespace

std::vector<Vertex2D> InterfaceRenderer::ImageTriangles(const Image& image) {
    std::vector<Vertex2D> out;
    const RectTransform* rt = image.GetRectTransform();
    if (!rt) return out;
    Quad quad(*rt);
    std::vector<Vector2> shape = image.FilledShape();
    if (shape.size() < 3) return out;
    bool fan = image.imageType == ImageType::Filled && image.fillMethod != FillMethod::Horizontal &&
               image.fillMethod != FillMethod::Vertical;
    if (fan) {
        for (size_t i = 1; i + 1 < shape.size(); ++i) {
            Push(out, quad, shape[0], image.color);
            Push(out, quad, shape[i], image.color);
            Push(out, quad, shape[i + 1], image.color);
        }
    } else {
        for (int i : {0, 1, 2, 0, 2, 3}) Push(out, quad, shape[i], image.color);
    }
    return out;
}

void InterfaceRenderer::AfterLateUpdate() {
    if (attached_ || app_.IsHeadless()) return;
    attached_ = true;
    app_.Get<Renderer>().AddOverlay([this](Renderer& r) { Draw(r); });
}

void InterfaceRenderer::Draw(Renderer& renderer) {
    if (!app_.HasActiveScene()) return;
    std::vector<Canvas*> canvases;
    for (Canvas* c : app_.ActiveScene().FindAll<Canvas>())
        if (c->SortingCanvas() == c && c->IsShown() && c->IsScreenSpace()) canvases.push_back(c);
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
    if (auto* image = dynamic_cast<const Image*>(&graphic)) {
        unsigned texture = 0;
        if (image->sprite && !image->sprite->texture.empty())
            texture = renderer.ImageTexture(app_.Assets().Resolve(image->sprite->texture)).id;
        std::vector<Vertex2D> triangles = ImageTriangles(*image);
        if (auto* rounded = dynamic_cast<const RoundedImage*>(image)) {
            Rect r = rt->WorldRect();
            float scale = std::fabs(rt->LossyScale().x);
            Vector4 radii = rounded->EffectiveCornerRadii() * scale;
            // The renderer counts corners from the bottom-left, anticlockwise.
            renderer.DrawTriangles2D(triangles, texture, true, {radii.w, radii.z, radii.y, radii.x}, RectSize(r),
                                     RectMin(r));
        } else {
            renderer.DrawTriangles2D(triangles, texture);
        }
    } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (text->text.empty()) return;
        float scale = std::fabs(rt->LossyScale().y);
        TextureInfo t = renderer.TextTexture(text->text, std::max(1, static_cast<int>(std::lround(text->fontSize * scale))));
        if (!t.id) return;
        Rect box = rt->WorldRect();
        int a = static_cast<int>(text->alignment);
        float fx = (a % 3) * 0.5f;        // left, centre, right
        float fy = 1 - (a / 3) * 0.5f;    // upper, middle, lower
        Vector2 size{static_cast<float>(t.width), static_cast<float>(t.height)};
        Vector2 lo{box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy};
        Vector2 hi = lo + size;
        Color c = text->color;
        std::vector<Vertex2D> v = {{{lo.x, lo.y}, {0, 0}, c}, {{lo.x, hi.y}, {0, 1}, c}, {{hi.x, hi.y}, {1, 1}, c},
                                   {{lo.x, lo.y}, {0, 0}, c}, {{hi.x, hi.y}, {1, 1}, c}, {{hi.x, lo.y}, {1, 0}, c}};
        renderer.DrawTriangles2D(v, t.id);
    }
}

ENGINE_REGISTER_SERVICE(InterfaceRenderer, 60);

}  // namespace Engine
