/*
 * Gives interface tests their common tools: comparisons with a tolerance that print both values
 * when they fail, a component that logs pointer events, and a fixture that opens a scene and
 * builds canvases, rects and images in it. A test usually makes a canvas, hangs rects under it,
 * and then reads the layout back or sends input through In() and looks at the results after a
 * frame.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace UiTest {

using namespace Engine;

// Six decimals are printed, finer than the default tolerance of Near, so a failed comparison shows
// where the values differ.
inline std::string Show(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
inline std::string Show(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
inline std::string Show(const Rect& r) {
    return "[x " + std::to_string(r.x) + ", y " + std::to_string(r.y) + ", w " + std::to_string(r.width) +
           ", h " + std::to_string(r.height) + "]";
}

// Each axis is compared on its own and the limit itself still passes. A NaN fails, because its
// comparison is false.
inline testing::AssertionResult Near(Vector2 a, Vector2 b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(a) << " is not " << Show(b);
}
// The distance is compared here, which is stricter than axis by axis: 0.0008 off on all three axes
// is about 0.0014 in total and fails.
inline testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-3f) {
    if (Vector3::Distance(a, b) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(a) << " is not " << Show(b);
}
// Position and size each have the full tolerance, so the far edges may be off by twice as much.
inline testing::AssertionResult Near(const Rect& a, const Rect& b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.width - b.width) <= tol &&
        std::fabs(a.height - b.height) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(a) << " is not " << Show(b);
}

// Writes every pointer event it gets to a shared log as "<object>.<event>".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // May stay null, in which case events only update last. Otherwise it must outlive the
    // recorder.
    std::vector<std::string>* log = nullptr;
    PointerEventData last;

    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
    void OnPointerEnter(const PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(const PointerEventData& d) override { Note("exit", d); }

private:
    // Pointer 0 is written without a number, so an object named Button gives "Button.down" for it
    // and "Button.down#2" for pointer 2.
    void Note(const char* what, const PointerEventData& d) {
        last = d;
        if (log)
            log->push_back(GameObject().Name() + "." + what +
                           (d.pointerId ? "#" + std::to_string(d.pointerId) : ""));
    }
};

// A headless application with a 540 x 960 screen and helpers to build interfaces in code.
class UiFixture : public Testing::EngineTest {
protected:
    // The helpers below build into this scene, so a derived fixture calls this before making
    // anything.
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = CreateRectObject(scene(), name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    RectTransform* MakeRect(const std::string& name, SceneObject* parent, Vector2 anchoredPosition,
                            Vector2 sizeDelta, Vector2 anchorMin = {0.5f, 0.5f},
                            Vector2 anchorMax = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = CreateRectObject(scene(), name, parent);
        auto* rt = static_cast<RectTransform*>(&o->GetTransform());
        // Size and position are set after the anchors and pivot that they are measured against, so
        // the rect ends up with exactly the values passed in.
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    Image* MakeImage(const std::string& name, SceneObject* parent, Vector2 anchoredPosition, Vector2 size) {
        return MakeRect(name, parent, anchoredPosition, size)->GameObject().AddComponent<Image>();
    }

    // Recorders made here share one log, which keeps the order of events across different objects.
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    Input& In() { return app->GetInput(); }
    EventSystem& Events() { return app->Get<EventSystem>(); }

    std::vector<std::string> log;
};

}  // namespace UiTest
