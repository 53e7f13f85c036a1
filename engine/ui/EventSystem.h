#pragma once
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/math/Vector.h"

namespace Engine {

class Application;
class Camera;
class Canvas;
class Graphic;
class SceneObject;
struct Touch;

// What a handler learns about the pointer behind an event.
struct PointerEventData {
    // The touch's finger id (0 for the first contact, the mouse included).
    int pointerId = 0;
    // Screen pixels, origin bottom-left.
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    // Where the pointer went down.
    Vector2 pressPosition;
    // The object that received the press (the down handler, or the click handler when nothing
    // took the down); empty while the pointer is not pressed.
    Ref<SceneObject> pointerPress;
    // The element hit when the pointer went down.
    Ref<SceneObject> rawPointerPress;
    // The element under the pointer now (the top-most hit).
    Ref<SceneObject> pointerEnter;
    // The camera the hit was seen through; empty on screen-space canvases.
    Ref<Camera> pressEventCamera;
    Ref<Camera> enterEventCamera;
    // The pointer went down on the element that will get the click, and has not left it.
    bool eligibleForClick = false;
};

// Interfaces for components that react to the pointer. An event goes to every enabled handler
// component on the nearest object, from the element hit up through its ancestors, that has one.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
// Goes to the up handler found from the element pressed, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
// Pressed and released over the same handler object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
// The pointer comes over the object or one of its descendants; exit when it is over neither any
// more, or lifts. Every object on the way from the element up gets them, not only the nearest.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
// The pressed pointer moved; to the drag handler found at the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

// One graphic under a screen point.
struct RaycastResult {
    Graphic* graphic = nullptr;
    // The canvas whose order the graphic is drawn in.
    const Canvas* canvas = nullptr;
    Camera* eventCamera = nullptr;
    Vector3 worldPosition;
    // Along the ray, for world-space canvases.
    float distance = 0;
    SceneObject* GameObject() const;
};

// Delivers pointer events to interface elements. At the start of every frame, after input,
// it brings every canvas's layout up to date and hit-tests each touch against the graphics of
// all canvases; the top-most hit is the element the touch is on. Screen-space canvases lie over
// world-space ones; then a higher sorting order wins, then (world space) the nearer canvas, then
// the later canvas, and within a canvas the graphic drawn last (later sibling, deeper child).
// Only enabled graphics with raycastTarget on active objects are hit. Touches are the pointers:
// with the mouse emulating a touch (the input default) the mouse is touch 0.
//
// Per touch: on the frame it begins, enter then down; while it moves, enter and exit as it
// crosses elements, and drag; on the frame it ends, up, click, then exit from everything it was
// over. A cancelled touch gets up and exit but no click.
class EventSystem : public Service {
public:
    explicit EventSystem(Application& app);

    static EventSystem& Current();

    // Every graphic under a screen point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // Whether any interface element lies under the primary pointer's position.
    bool IsPointerOverUI() const;
    // Whether the touch with this finger id is on an element now (on the frame it ends: where
    // it was released).
    bool IsPointerOverUI(int pointerId) const;
    // The pointer's state while its touch lasts, the frame it ends included; null otherwise.
    const PointerEventData* Pointer(int pointerId) const;

    void BeginFrame() override;
    void SceneUnloading(Scene&) override;
    // Canvases count themselves in and out, so that a frame without any skips the scene walk.
    void CanvasEnabled(int delta) { enabledCanvases_ += delta; }

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Ref<SceneObject>> hovered;  // the element and its ancestors, deepest first
        Ref<SceneObject> downTarget, upTarget, clickTarget, dragTarget;
        Ref<SceneObject> hit;
        bool pressed = false;
        bool ended = false;
    };
    void Process(const Touch& touch);
    void Hover(PointerState& p, SceneObject* hit);
    void Press(PointerState& p, SceneObject* hit);
    void Release(PointerState& p, SceneObject* hit, bool click);

    Application& app_;
    std::map<int, PointerState> pointers_;
    // Counts scene unloads, so a handler that loads a scene ends this frame's delivery.
    int unloads_ = 0;
    int enabledCanvases_ = 0;
    // Kept between frames so that the per-frame lookups allocate nothing.
    std::vector<Canvas*> layoutCanvases_;
    mutable std::vector<Canvas*> raycastCanvases_;
};

}  // namespace Engine
