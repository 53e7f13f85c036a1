#pragma once
#include <array>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace Engine {

class Camera;
class Canvas;

inline Vector2 RectMin(const Rect& r) { return {r.x, r.y}; }
inline Vector2 RectMax(const Rect& r) { return {r.x + r.width, r.y + r.height}; }
inline Vector2 RectSize(const Rect& r) { return {r.width, r.height}; }
inline Vector2 RectCenter(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
// Edges included.
inline bool RectContains(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// A node of the interface layout: a rectangle placed relative to its parent's rectangle.
//
// Anchors are points of the parent rect given as fractions of it. Where a node's two anchors
// coincide on an axis, the node keeps its own size there (sizeDelta) and sits at
// anchoredPosition from the anchor point; where they differ it stretches with the parent and
// sizeDelta is what it adds to the span between them. The pivot is the point of the node's own
// rect (as fractions) that its position refers to, and the point it scales and turns about.
//
// The transform's local position is kept at the pivot's place in the parent's space, so every
// transform operation (Position, SetPosition, tweens that move a transform, re-parenting) works
// on rect nodes as on any object; a move made that way reads back as a new anchored position.
// When a parent's rect changes size or pivot, the nodes below it keep their anchored positions
// and follow. x and y of a rect node come from its anchored position; z stays the transform's.
//
// A node under a screen-space canvas has world coordinates in screen pixels, so Position() is
// its pivot's place on the screen.
class RectTransform : public Transform {
public:
    RectTransform();
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);

    // The node's own rect in its local space (the pivot at the origin), before scale.
    Rect GetRect() const;
    Vector2 Size() const { return RectSize(GetRect()); }
    // Makes the node this big whatever its anchors; sizeDelta takes up the difference.
    void SetSize(Vector2 size);

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;
    // Bounds of the world corners; on a screen-space canvas, in screen pixels.
    Rect WorldRect() const;

    // The parent, when it is a rect node.
    RectTransform* ParentRect() const;

    // Where a ray meets the node's plane, in the node's local space (pivot at the origin);
    // false when the ray runs along the plane, or meets it behind its origin unless
    // bothWays is set. `distance` receives how far along the ray the plane lies.
    bool LocalPointOnPlane(Vector3 origin, Vector3 direction, bool bothWays, Vector2& local,
                           float& distance) const;

    void Awake() override;

private:
    friend class Canvas;
    friend struct RectTransformFields;

    Vector2 OwnSize() const;
    Vector2 AnchorReference() const;
    // Puts the local position where the anchored position says.
    void Place();
    // Takes up a move made through the transform since the last Place.
    void Reconcile();
    void ReconcileTree();
    void PlaceTree();
    // Brings the canvas size and every ancestor up to date before a read or a change.
    void Prepare() const;
    template <class F>
    void ChangeGeometry(F&& change);

    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};

    bool placed_ = false;  // the local position has been derived from the fields at least once
    Vector2 placedAt_{};   // local x, y written by the last Place (or taken up by Reconcile)
    const Transform* placedUnder_ = nullptr;
};

// A new attached object whose transform is a rect node, under `parent` when given.
SceneObject* CreateRectObject(Scene& scene, std::string name, SceneObject* parent = nullptr);

// A screen point in the rect's local space (pivot at the origin), seen through `camera` for
// world-space interfaces or straight on (camera null) for screen-space ones. False when the
// point's ray misses the rect's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera = nullptr);
// A world position as a screen point: through the camera, or as is (x, y) without one, which is
// what a screen-space canvas uses.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

}  // namespace Engine
