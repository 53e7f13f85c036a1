/*
 * Works out where a canvas stands among nested canvases, fits a screen-space root to the screen
 * and gathers the graphics each canvas draws. UpdateLayout fits the rect first and then updates
 * the nodes below it, so children are laid out against the current screen size.
 * GraphicsInDrawOrder walks the hierarchy through CollectGraphics and keeps the list until the
 * scene's counters or a nested canvas's sorting flag differ from those it was built with. Enabled
 * canvases also count themselves in the event system, and the pointer stored at that moment keeps
 * the count balanced.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// The search starts at the parent object, so a canvas never finds itself. Null means a root, which
// is what ends the upward walks below.
Canvas* ParentCanvas(const Canvas& c) {
    SceneObject* parent = c.GameObject().ParentObject();
    return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}

}  // namespace

void Canvas::CollectGraphics(const SceneObject& o, std::vector<Graphic*>& out) const {
    if (!o.ActiveInHierarchy()) return;
    if (&o != &GameObject())
        if (auto* nested = o.GetComponent<Canvas>()) {
            // Recorded before the return, so a nested canvas whose graphics are left out is still
            // watched: clearing its overrideSorting must bring them into this list.
            nestedSeen_.push_back({nested, nested->overrideSorting});
            if (!nested->Enabled() || nested->overrideSorting) return;
        }
    // An object's own graphics go in before its children's, which puts children later in the list
    // and so on top.
    for (auto& comp : o.Components())
        if (auto* g = As<Graphic>(comp.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
    for (Transform* child : o.GetTransform().Children()) CollectGraphics(child->GameObject(), out);
}

namespace {

// Compares squared lengths, so points closer than 0.0001 units count as equal.
bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-8f; }
}  // namespace

RectTransform* Canvas::GetRectTransform() const {
    Transform& t = GetTransform();
    return t.IsRectNode() ? static_cast<RectTransform*>(&t) : nullptr;
}

float Canvas::EffectiveScaleFactor() const {
    const Application* running = Application::TryOf(GetScene());
    // With a 1920x1080 reference and a 3840x1080 screen, byWidth is 1 and byHeight is 0. Expand
    // then gives 1, Shrink gives 2, and an even match gives 2^0.5, about 1.41.
    if (referenceResolution.x > 0 && referenceResolution.y > 0 && running) {
        const auto& app = *running;
        if (app.ScreenWidth() > 0 && app.ScreenHeight() > 0) {
            // Blending in log space keeps the two extremes symmetric: a screen twice as wide and
            // half as high as the reference gives 1 at an even match.
            float byWidth = std::log2(app.ScreenWidth() / referenceResolution.x);
            float byHeight = std::log2(app.ScreenHeight() / referenceResolution.y);
            switch (screenMatchMode) {
                case CanvasScreenMatch::Expand:
                    return std::exp2(std::min(byWidth, byHeight));
                case CanvasScreenMatch::Shrink:
                    return std::exp2(std::max(byWidth, byHeight));
                case CanvasScreenMatch::MatchWidthOrHeight:
                    break;
            }
            return std::exp2(Mathf::Lerp(byWidth, byHeight, matchWidthOrHeight));
        }
    }
    // A zero or negative setting falls back to 1, since FollowScreen divides the screen size by
    // this result.
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

bool Canvas::IsRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::RootCanvas() const {
    const Canvas* c = this;
    while (Canvas* up = ParentCanvas(*c)) c = up;
    return const_cast<Canvas*>(c);
}

// Stops at the nearest overriding canvas, going up from this one, or at the root. A plain canvas
// inside an overriding one therefore takes that one's order, not the root's.
const Canvas* Canvas::SortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting)
        if (Canvas* up = ParentCanvas(*c)) {
            c = up;
        } else {
            break;
        }
    return c;
}

// Walks all the way to the root, past canvases that override sorting: their own order does not
// keep them visible when an outer canvas is off.
bool Canvas::IsShown() const {
    for (const Canvas* c = this; c; c = ParentCanvas(*c))
        if (!c->IsActiveAndEnabled()) return false;
    return true;
}

bool Canvas::IsScreenSpace() const {
    // The root decides for the whole nest; renderMode on a nested canvas has no effect here.
    return RootCanvas()->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
}

Camera* Canvas::EventCamera() const {
    if (IsScreenSpace()) return nullptr;
    if (Camera* c = RootCanvas()->worldCamera.Get()) return c;
    return Camera::Main();
}

const std::vector<Graphic*>& Canvas::GraphicsInDrawOrder() const {
    // The list changes only when components come, go or switch, objects change activity, the
    // hierarchy's order changes, or a nested canvas starts or stops keeping its own order.
    const Scene& scene = GetScene();
    const uint64_t order = scene.OrderCount(), activity = scene.ActivityCount();
    bool valid = graphicsValid_ && order == graphicsOrder_ && activity == graphicsActivity_;
    // overrideSorting is a plain field that can be written without moving the scene's counters, so
    // it is compared by value. The stored canvas pointers are read only when the counters match,
    // because a changed scene may have removed those canvases.
    if (valid)
        for (const NestedSeen& n : nestedSeen_)
            if (n.canvas->overrideSorting != n.overrideSorting) valid = false;
    if (valid) return graphics_;
    graphics_.clear();
    nestedSeen_.clear();
    CollectGraphics(GameObject(), graphics_);
    graphicsValid_ = true;
    graphicsOrder_ = order;
    graphicsActivity_ = activity;
    return graphics_;
}

void Canvas::FollowScreen() {
    const Application* running = Application::TryOf(GetScene());
    // Reading rect nodes can lead back here, so following_ stops the reads and writes below from
    // starting the work again.
    if (following_ || renderMode != CanvasRenderMode::ScreenSpaceOverlay || !running) return;
    RectTransform* rt = GetRectTransform();
    if (!rt || rt->ParentRect()) return;
    following_ = true;
    // Clears the flag on every way out of the function; left set, it would stop the canvas from
    // following the screen.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{following_};

    const auto& app = *running;
    Vector2 screen{static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight())};
    float s = EffectiveScaleFactor();
    Vector2 size = screen / s;
    Vector3 parentScale = rt->Parent() ? rt->Parent()->LossyScale() : Vector3::One();
    // Dividing by the parent's scale makes the world scale come out as s. An axis with a parent
    // scale of 0 keeps s itself.
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 localScale{divide(s, parentScale.x), divide(s, parentScale.y), divide(s, parentScale.z)};
    // Written only on a real difference, so a steady screen does not place the whole tree again
    // each frame.
    if (rt->OwnSize() != size || !Near(rt->LocalScale(), localScale)) {
        rt->ReconcileTree();
        rt->sizeDelta_ = size;
        rt->anchorMin_ = rt->anchorMax_ = Vector2{};
        rt->SetLocalScale(localScale);
        rt->PlaceTree();
    }
    // The node's position is that of its pivot. On a 1920x1080 screen with pivot (0.5, 0.5) it
    // goes to (960, 540), which leaves the lower left corner at (0, 0).
    Vector3 corner{rt->pivot_.x * screen.x, rt->pivot_.y * screen.y, 0};
    if (!Near(rt->Position(), corner)) rt->SetPosition(corner);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // lets through a turn of about 0.16 degrees.
    if (std::fabs(Quaternion::Dot(rt->Rotation(), Quaternion::Identity())) < 0.999999f)
        rt->SetRotation(Quaternion::Identity());
    rt->Reconcile();
}

void Canvas::UpdateLayout() {
    FollowScreen();
    if (RectTransform* rt = GetRectTransform()) rt->ReconcileTree();
}

void Canvas::Awake() { UpdateLayout(); }

void Canvas::OnEnable() {
    Application* app = Application::TryOf(GetScene());
    // An already counted canvas is not counted twice, and one without an application stays
    // uncounted, which OnDisable recognizes by the null pointer.
    if (counted_ || !app) return;
    counted_ = &app->Get<EventSystem>();
    counted_->CanvasEnabled(1);
}

void Canvas::OnDisable() {
    if (!counted_) return;
    counted_->CanvasEnabled(-1);
    counted_ = nullptr;
}

ENGINE_REGISTER_ENUM(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                     {"WorldSpace", CanvasRenderMode::WorldSpace});

ENGINE_REGISTER_ENUM(CanvasScreenMatch, {"MatchWidthOrHeight", CanvasScreenMatch::MatchWidthOrHeight},
                     {"Expand", CanvasScreenMatch::Expand}, {"Shrink", CanvasScreenMatch::Shrink});

// Only the public settings are registered; the cached list, its counters and the re-entry flag are
// run-time state that is rebuilt.
ENGINE_REGISTER_COMPONENT(Canvas, Behaviour)
    .Field("renderMode", &Canvas::renderMode)
    .Field("sortingOrder", &Canvas::sortingOrder)
    .Field("overrideSorting", &Canvas::overrideSorting)
    .Field("scaleFactor", &Canvas::scaleFactor)
    .Field("referenceResolution", &Canvas::referenceResolution)
    .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
    .Field("screenMatchMode", &Canvas::screenMatchMode)
    .Field("worldCamera", &Canvas::worldCamera);

}  // namespace Engine
