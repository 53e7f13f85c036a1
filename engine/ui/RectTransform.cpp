/*
 * Keeps two descriptions of a rect node in step: the layout fields (anchors, pivot, sizeDelta,
 * anchored position) and the transform's local position. Place writes the position from the
 * fields, and Reconcile reads a move made through the transform back into them, telling the two
 * apart by what the last placing recorded. Reads go through Prepare, which settles the ancestors
 * first. Changes to size, pivot or anchors go through ChangeGeometry, which also settles and
 * re-places the nodes below.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// Both flags start set, so the first ReconcileTree to reach a new node does not skip it.
RectTransform::RectTransform() { layout_ = kRectNode | kLayoutSelf | kLayoutBelow; }

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = Parent();
    return parent && parent->IsRectNode() ? static_cast<RectTransform*>(parent) : nullptr;
}

// Sizes are worked out up the chain of parents on each call, nothing is cached. With a parent 400
// wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 220. Without a rect parent
// the size is sizeDelta alone.
Vector2 RectTransform::OwnSize() const {
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->OwnSize() : Vector2{};
    return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    Vector2 parentSize = parent->OwnSize();
    Vector2 parentMin = -Mul(parent->pivot_, parentSize);
    // The point in the parent's space that the anchored position counts from; on stretched axes
    // the pivot picks the place between the anchors. In a parent 200 wide with its pivot at 0.5,
    // both anchors at 1 give -100 + 200 = 100, the right edge.
    return parentMin + Mul(parentSize, anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_));
}

void RectTransform::Place() {
    Vector2 xy = AnchorReference() + anchoredPosition_;
    Vector3 local = LocalPosition();
    if (!placed_ || local.x != xy.x || local.y != xy.y) SetLocalPosition({xy.x, xy.y, local.z});
    placed_ = true;
    placedAt_ = xy;
    placedUnder_ = Parent();
}

void RectTransform::Reconcile() {
    if (!placed_) {
        Place();
        return;
    }
    Vector3 local = LocalPosition();
    // A new parent counts as a move even at the same local position, because the anchor point it
    // is measured from has changed.
    if (local.x == placedAt_.x && local.y == placedAt_.y && Parent() == placedUnder_) return;
    // The node stays where it was moved to and the field gives way: local x 30 with the anchor
    // point at 100 reads back as -70.
    anchoredPosition_ = Vector2{local.x, local.y} - AnchorReference();
    placedAt_ = {local.x, local.y};
    placedUnder_ = Parent();
}

void RectTransform::ReconcileTree() {
    // Only a node that moved or was linked anew since it was last placed has anything to take up.
    if (!(layout_ & kLayoutBelow)) return;
    // A pending node is found only if every rect node on the way down from the starting one has
    // kLayoutBelow set, so whoever marks a node must mark those above it too.
    layout_ &= ~kLayoutBelow;
    if (layout_ & kLayoutSelf) {
        layout_ &= ~kLayoutSelf;
        Reconcile();
    }
    for (Transform* child : Children())
        if (child->IsRectNode()) static_cast<RectTransform*>(child)->ReconcileTree();
}

void RectTransform::PlaceTree() {
    Place();
    for (Transform* child : Children())
        if (child->IsRectNode()) static_cast<RectTransform*>(child)->PlaceTree();
}

// The recursion reaches the topmost rect node first, lets its canvas take the screen's size, and
// reconciles on the way back down. This order matters because a node's anchor point is computed
// from its ancestors' fields.
void RectTransform::Prepare() const {
    auto* self = const_cast<RectTransform*>(this);
    if (RectTransform* parent = ParentRect()) {
        parent->Prepare();
    } else if (Canvas* canvas = GameObject().GetComponent<Canvas>()) {
        canvas->FollowScreen();
    }
    self->Reconcile();
}

// Changing the fields first would measure a pending move of a child against the new anchor point
// and so give it a wrong anchored position. PlaceTree would overwrite such a move altogether if it
// had not been taken up.
template <class F>
void RectTransform::ChangeGeometry(F&& change) {
    // Moves made through the transform are taken up against the old geometry first.
    Prepare();
    ReconcileTree();
    change();
    PlaceTree();
}

Vector2 RectTransform::AnchoredPosition() const {
    Prepare();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Prepare();
    anchoredPosition_ = position;
    // Placing this node alone is enough: the nodes below depend on its size and pivot, not on its
    // position.
    Place();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    ChangeGeometry([&] { sizeDelta_ = size; });
}

void RectTransform::SetPivot(Vector2 pivot) {
    ChangeGeometry([&] { pivot_ = pivot; });
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    ChangeGeometry([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    ChangeGeometry([&] { anchorMax_ = anchor; });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    ChangeGeometry([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetSize(Vector2 size) {
    ChangeGeometry([&] {
        RectTransform* parent = ParentRect();
        Vector2 parentSize = parent ? parent->OwnSize() : Vector2{};
        // Takes off what the anchors already span: a size of 300 under a parent 400 wide with
        // anchors at 0 and 1 stores -100.
        sizeDelta_ = size - Mul(parentSize, anchorMax_ - anchorMin_);
    });
}

Rect RectTransform::GetRect() const {
    Prepare();
    Vector2 size = OwnSize();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    Rect r = GetRect();
    Vector2 lo = RectMin(r), hi = RectMax(r);
    return {TransformPoint({lo.x, lo.y, 0}), TransformPoint({lo.x, hi.y, 0}), TransformPoint({hi.x, hi.y, 0}),
            TransformPoint({hi.x, lo.y, 0})};
}

Rect RectTransform::WorldRect() const {
    auto corners = WorldCorners();
    // A turned node gets the upright box around its corners, which is larger than the node itself.
    Vector3 lo = corners[0], hi = corners[0];
    for (const Vector3& c : corners) {
        lo = Vector3::Min(lo, c);
        hi = Vector3::Max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::LocalPointOnPlane(Vector3 origin, Vector3 direction, bool bothWays, Vector2& local,
                                      float& distance) const {
    Prepare();
    Vector3 scale = LossyScale();
    // A node squashed flat has no area to hit.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vector3 normal = TransformDirection({0, 0, 1});
    float along = Vector3::Dot(direction, normal);
    if (std::fabs(along) < 1e-8f) return false;
    // Solves for the point of the ray whose offset from the pivot has no part along the normal.
    // The result counts in lengths of direction, so it is a world distance only when direction has
    // length 1.
    float t = Vector3::Dot(Position() - origin, normal) / along;
    if (t < 0 && !bothWays) return false;
    Vector3 p = InverseTransformPoint(origin + direction * t);
    local = {p.x, p.y};
    distance = t;
    return true;
}

void RectTransform::Awake() { Prepare(); }

SceneObject* CreateRectObject(Scene& scene, std::string name, SceneObject* parent) {
    SceneObject* o = scene.CreateDetached(std::move(name), std::make_unique<RectTransform>());
    if (parent) scene.StageParent(*o, *parent);
    scene.Attach({o});
    return o;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector2& local) {
    float distance = 0;
    if (camera) {
        Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
        return rect.LocalPointOnPlane(ray.origin, ray.direction, false, local, distance);
    }
    // Without a camera the ray runs straight along z from the screen point. It looks both ways
    // because a node may have its z on either side of 0.
    return rect.LocalPointOnPlane({screen.x, screen.y, 0}, {0, 0, 1}, true, local, distance);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) &&
           RectContains(rect.GetRect(), local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Loaded values go straight into the fields; the node is placed from them once it is attached,
// when its parent's fields are known too.
struct RectTransformFields {
    static bool Register() {
        ENGINE_REGISTER_COMPONENT(RectTransform, Transform)
            .Property<Vector2>(
                "anchoredPosition",
                [](RectTransform& r, const Vector2& v) {
                    // Clearing placed_ makes the next Reconcile place the node from the loaded
                    // fields; otherwise it could take the old local position for a move and
                    // overwrite the loaded value.
                    r.anchoredPosition_ = v;
                    r.placed_ = false;
                    r.MarkLayoutPending();
                },
                [](const RectTransform& r) { return r.AnchoredPosition(); })
            .Field("sizeDelta", &RectTransform::sizeDelta_)
            .Field("pivot", &RectTransform::pivot_)
            .Field("anchorMin", &RectTransform::anchorMin_)
            .Field("anchorMax", &RectTransform::anchorMax_);
        return true;
    }
};

namespace {
// Initialising this constant runs the registration at program start; its value is not read.
[[maybe_unused]] const bool rectTransformRegistered = RectTransformFields::Register();
}  // namespace

}  // namespace Engine
