#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {

class Camera;
class Graphic;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
// How a reference resolution meets a screen of other proportions: blend the width and height
// matches, or scale so that the whole reference area fits (Expand: the canvas grows in the
// longer direction, nothing authored goes off-screen) or fills (Shrink: the canvas is cropped).
enum class CanvasScreenMatch { MatchWidthOrHeight, Expand, Shrink };

// The root of an interface: the rect node it sits on is the area its graphics are laid out in.
//
// A screen-space canvas covers the screen: its rect follows the screen size divided by the
// scale factor, its world position puts the rect's corner at the screen's (0, 0), and its scale
// is the scale factor, so world coordinates below it are screen pixels (origin bottom-left, as
// the pointer reports them) while layout sizes are in canvas units. It draws over everything
// the cameras draw. A world-space canvas is an ordinary rect in the scene, sized and placed by
// its own transform, and takes pointer hits through a camera.
//
// A canvas inside another one belongs to it, unless it overrides the sorting: then it is drawn
// and hit-tested as a canvas of its own order. Among canvases a higher sorting order is on
// top; within one, later siblings and deeper children are drawn later, on top.
//
// The object must carry a RectTransform (see CreateRectObject).
class Canvas : public Behaviour {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // For a canvas inside another: take its own sorting order instead of its parent's.
    bool overrideSorting = false;
    // Pixels per canvas unit when no reference resolution is set.
    float scaleFactor = 1;
    // When both are positive, the scale factor follows the screen: layouts authored at this
    // resolution keep their proportions, matching the width (0), the height (1) or a blend.
    Vector2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0;
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    // The camera that pointer hits on a world-space canvas are seen through; the main camera
    // when unset.
    Ref<Camera> worldCamera;

    RectTransform* GetRectTransform() const;
    // The scale factor in effect now.
    float EffectiveScaleFactor() const;
    bool IsRootCanvas() const;
    // The outermost canvas this one belongs to (itself for a root).
    Canvas* RootCanvas() const;
    // The canvas whose order this one is drawn in: itself when root or overriding.
    const Canvas* SortingCanvas() const;
    int EffectiveSortingOrder() const { return SortingCanvas()->sortingOrder; }
    bool IsScreenSpace() const;
    // It and every canvas it belongs to are enabled on active objects.
    bool IsShown() const;
    // The camera hits are seen through: null on screen space.
    Camera* EventCamera() const;

    // The enabled graphics this canvas draws, in drawing order (the last is on top); graphics
    // of nested canvases that override sorting are theirs, not this one's.
    // The list is kept between calls and stays valid until the next change of the scene.
    const std::vector<Graphic*>& GraphicsInDrawOrder() const;

    // Brings a screen-space root canvas's rect in line with the screen and every node below it
    // up to date. Runs every frame before pointer events and after LateUpdate; reads of rect
    // nodes run it too.
    void UpdateLayout();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateLayout(); }

private:
    // The event system that counts this canvas while it is enabled.
    class EventSystem* counted_ = nullptr;
    friend class RectTransform;
    void FollowScreen();
    void CollectGraphics(const SceneObject& o, std::vector<Graphic*>& out) const;
    bool following_ = false;

    struct NestedSeen {
        const Canvas* canvas;
        bool overrideSorting;
    };
    mutable std::vector<Graphic*> graphics_;
    mutable std::vector<NestedSeen> nestedSeen_;
    mutable uint64_t graphicsOrder_ = 0, graphicsActivity_ = 0;
    mutable bool graphicsValid_ = false;
};

}  // namespace Engine
