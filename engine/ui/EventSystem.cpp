/*
 * Turns the frame's touches into enter, exit, down, up, click and drag calls on scene objects.
 * BeginFrame updates canvas layouts, then hands each touch to Process, which hit-tests it with
 * RaycastAll and drives Hover, Press and Release. What a finger is over and what it pressed is
 * kept in pointers_ from frame to frame. Handlers may destroy objects or load scenes, so targets
 * are held as Ref, and unloads_ is compared after deliveries to stop work on a scene that has
 * gone.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Components that are not Behaviours have no enabled state to ask for, so the activity of their
// object decides.
bool Eligible(const Component& c) {
    if (!c.IsAlive() || c.IsBeingDestroyed()) return false;
    if (auto* b = As<Behaviour>(&c)) return b->IsActiveAndEnabled();
    return c.GameObject().ActiveInHierarchy();
}

template <class I>
bool HasHandler(const SceneObject& o) {
    for (auto& c : o.Components())
        if (As<I>(c.get()) && Eligible(*c)) return true;
    return false;
}

// An object whose handlers are all switched off is passed over, and the search goes on to its
// ancestors.
template <class I>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->ParentObject())
        if (o->ActiveInHierarchy() && HasHandler<I>(*o)) return o;
    return nullptr;
}

// Handlers may destroy or switch off anything, themselves included.
template <class I, class F>
void Send(SceneObject* target, F&& call) {
    if (!target || !target->IsAlive() || !target->ActiveInHierarchy()) return;
    // Gathered before the first call, because a handler may add or remove components while the
    // list is being walked. One added during delivery does not get this event.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->Components())
        if (As<I>(c.get())) handlers.emplace_back(c.get());
    // Eligibility is tested just before each call, so a handler that an earlier one disabled or
    // destroyed is skipped.
    for (auto& r : handlers)
        if (Component* c = r.Get(); c && Eligible(*c)) call(*As<I>(c));
}

}  // namespace

SceneObject* RaycastResult::GameObject() const { return graphic ? &graphic->GameObject() : nullptr; }

EventSystem::EventSystem(Application& app) : app_(app) {}

EventSystem& EventSystem::Current() { return Application::Current().Get<EventSystem>(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> results;
    if (!app_.HasActiveScene()) return results;
    // Sort key: screen space over world space, then the higher order; among world-space
    // canvases the nearer, otherwise the later canvas; within a canvas the later graphic.
    struct Entry {
        RaycastResult result;
        // Sorted ascending, so values that should win when larger are negated: sorting order 5
        // becomes -5 and comes before order 2 as -2. The last two numbers differ for every entry,
        // so no keys tie and the unstable sort still gives a fixed order.
        std::tuple<int, int, float, int, int> key;
    };
    std::vector<Entry> entries;
    std::vector<Canvas*>& canvases = raycastCanvases_;
    app_.ActiveScene().FindAllInto(canvases);
    for (int ci = 0; ci < static_cast<int>(canvases.size()); ++ci) {
        Canvas* canvas = canvases[ci];
        // A nested canvas without its own order is skipped because its graphics are already in its
        // sorting canvas's list; testing it too would report them twice.
        if (canvas->SortingCanvas() != canvas || !canvas->IsShown()) continue;
        bool screenSpace = canvas->IsScreenSpace();
        Camera* camera = canvas->EventCamera();
        // World coordinates under a screen-space canvas are pixels, so the ray starts at the
        // pointer itself and runs straight along z.
        Vector3 origin{screen.x, screen.y, 0}, direction{0, 0, 1};
        // One distance serves the whole canvas, so a tilted graphic that comes nearer to the
        // camera does not jump ahead of a later sibling.
        float canvasDistance = 0;
        if (!screenSpace) {
            if (!camera) continue;
            Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
            origin = ray.origin;
            direction = ray.direction;
            Vector2 unused;
            const RectTransform* rt = canvas->GetRectTransform();
            if (!rt || !rt->LocalPointOnPlane(origin, direction, true, unused, canvasDistance))
                canvasDistance = Mathf::Infinity;
        }
        const std::vector<Graphic*>& graphics = canvas->GraphicsInDrawOrder();
        for (int gi = 0; gi < static_cast<int>(graphics.size()); ++gi) {
            Graphic* g = graphics[gi];
            if (!g->raycastTarget) continue;
            Vector3 hit;
            float distance = 0;
            if (!g->Raycast(origin, direction, screenSpace, hit, distance)) continue;
            entries.push_back({{g, canvas, camera, hit, screenSpace ? 0.0f : distance},
                               {screenSpace ? 0 : 1, -canvas->sortingOrder, canvasDistance, -ci, -gi}});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (auto& e : entries) results.push_back(e.result);
    return results;
}

// Casts anew at the mouse position, while the overload below answers from the hit stored when the
// touch was last processed.
bool EventSystem::IsPointerOverUI() const { return !RaycastAll(app_.GetInput().MousePosition()).empty(); }

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.hit;
}

// The result points into the map entry, which is erased when the touch is next processed, so
// callers must not keep it across frames.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::SceneUnloading(Scene&) {
    pointers_.clear();
    // Tells any delivery still on the call stack that its scene is gone.
    ++unloads_;
}

void EventSystem::BeginFrame() {
    // Ended pointers are kept through the frame of their release so that queries can still see
    // them, and dropped here.
    std::erase_if(pointers_, [](const auto& kv) { return kv.second.ended; });
    if (!app_.HasActiveScene()) {
        pointers_.clear();
        return;
    }
    // Layout comes before the hit tests, which would otherwise use the rects of the previous
    // screen size or hierarchy.
    if (enabledCanvases_ > 0) {
        app_.ActiveScene().FindAllInto(layoutCanvases_);
        for (Canvas* c : layoutCanvases_) c->UpdateLayout();
    }

    // A copy: handlers run between the touches, and may feed input.
    std::vector<Touch> touches = app_.GetInput().Touches();
    int unloads = unloads_;
    for (const Touch& touch : touches) {
        Process(touch);
        if (unloads_ != unloads) return;
    }
    // Pointers whose touch vanished without ending (input was reset) let go without a click.
    std::vector<int> gone;
    // Ids are collected first, since releasing a pointer erases its entry and runs handlers,
    // neither of which may happen during this walk.
    for (auto& [id, p] : pointers_)
        if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; }))
            gone.push_back(id);
    for (int id : gone) {
        auto it = pointers_.find(id);
        if (it == pointers_.end()) continue;
        PointerState p = std::move(it->second);
        pointers_.erase(it);
        // No hit and no click: the pressed object gets its up, then Hover with null sends the
        // exits.
        Release(p, nullptr, false);
        if (unloads_ != unloads) return;
        Hover(p, nullptr);
        if (unloads_ != unloads) return;
    }
}

void EventSystem::Process(const Touch& touch) {
    // Worked on outside the map, so that a handler that loads a scene (which clears the map)
    // leaves nothing dangling.
    PointerState p;
    if (auto it = pointers_.find(touch.fingerId); it != pointers_.end()) {
        p = std::move(it->second);
        pointers_.erase(it);
    }
    int unloads = unloads_;
    bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    p.data.pointerId = touch.fingerId;
    p.data.position = touch.position;
    // A new contact has no earlier position to have moved from.
    p.data.delta = touch.phase == TouchPhase::Began ? Vector2{} : touch.deltaPosition;

    std::vector<RaycastResult> hits = RaycastAll(touch.position);
    p.hit = hits.empty() ? nullptr : hits.front().GameObject();
    Camera* camera = hits.empty() ? nullptr : hits.front().eventCamera;

    // The hit is read again after every delivery: a handler may have destroyed it.
    if (!ending) {
        p.data.enterEventCamera = camera;
        // Runs before Press, so an element gets its enter before its down. An ending touch skips
        // this step and gets its exits after the release instead.
        Hover(p, p.hit.Get());
        if (unloads_ != unloads) return;
    }
    if (touch.phase == TouchPhase::Began) {
        p.data.pressEventCamera = camera;
        Press(p, p.hit.Get());
    } else if (!ending && p.pressed && p.data.delta != Vector2{}) {
        // Goes to the target found at the press, even when the pointer has since left it.
        Send<IDragHandler>(p.dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(p.data); });
    }
    if (unloads_ != unloads) return;
    if (ending) {
        Release(p, p.hit.Get(), touch.phase == TouchPhase::Ended);
        if (unloads_ != unloads) return;
        Hover(p, nullptr);
        if (unloads_ != unloads) return;
        p.ended = true;
    }
    // Reached only if no scene was unloaded on the way, so the old scene's targets are not put
    // back into the cleared map.
    pointers_[touch.fingerId] = std::move(p);
}

// Compares the old and new chains from the element up to the root. Moving from button A to button
// B in the same panel sends an exit to A and an enter to B, and nothing to the panel, which is in
// both.
void EventSystem::Hover(PointerState& p, SceneObject* hit) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = hit; o; o = o->ParentObject()) chain.emplace_back(o);
    std::vector<Ref<SceneObject>> before = std::move(p.hovered);
    // Stored before any event goes out, so handlers already see the new state.
    p.hovered = chain;
    p.data.pointerEnter = hit;
    // Worked out afresh on every call while pressed, so the flag drops when the pointer leaves the
    // click target and returns when it comes back. Without the test of clickTarget, finding no
    // handler now would match having found none at the press.
    if (p.pressed)
        p.data.eligibleForClick =
            p.clickTarget && FindHandler<IPointerClickHandler>(hit) == p.clickTarget.Get();

    auto contains = [](const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
        return std::any_of(list.begin(), list.end(), [&](const Ref<SceneObject>& x) { return x == o; });
    };
    // Leaving inner objects before outer ones, entering outer ones before inner ones.
    for (auto& r : before)
        if (SceneObject* o = r.Get(); o && !contains(chain, o))
            Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (SceneObject* o = it->Get(); o && !contains(before, o))
            Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

// Fixes all targets for the life of the press. Each interface climbs on its own: for a button that
// handles only clicks, in a panel that handles downs, downTarget and pointerPress are the panel
// and clickTarget is the button.
void EventSystem::Press(PointerState& p, SceneObject* hit) {
    p.pressed = true;
    p.data.pressPosition = p.data.position;
    p.data.rawPointerPress = hit;
    p.downTarget = FindHandler<IPointerDownHandler>(hit);
    p.upTarget = FindHandler<IPointerUpHandler>(hit);
    p.clickTarget = FindHandler<IPointerClickHandler>(hit);
    p.dragTarget = FindHandler<IDragHandler>(hit);
    p.data.pointerPress = p.downTarget ? p.downTarget : p.clickTarget;
    p.data.eligibleForClick = static_cast<bool>(p.clickTarget);
    Send<IPointerDownHandler>(p.downTarget.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::Release(PointerState& p, SceneObject* hit, bool click) {
    if (!p.pressed) return;
    int unloads = unloads_;
    // Held as a Ref because an up handler may destroy the object under the pointer before the
    // click is decided.
    Ref<SceneObject> over = hit;
    Send<IPointerUpHandler>(p.upTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    if (unloads_ != unloads) return;
    // Compares handler objects, not the elements hit, so pressing a button's label and releasing
    // on its icon still clicks. The search runs after the up, so a click handler switched off
    // there gets no click.
    if (click && p.clickTarget && FindHandler<IPointerClickHandler>(over.Get()) == p.clickTarget.Get())
        Send<IPointerClickHandler>(p.clickTarget.Get(),
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    // Cleared only after the events, so up and click handlers can still read pointerPress. The
    // press position and rawPointerPress keep their values.
    p.pressed = false;
    p.downTarget = p.upTarget = p.clickTarget = p.dragTarget = nullptr;
    p.data.pointerPress = nullptr;
    p.data.eligibleForClick = false;
}

ENGINE_REGISTER_SERVICE(EventSystem);

}  // namespace Engine
