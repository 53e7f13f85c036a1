#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// A canvas keeps its graphics and its layout between frames; every change below must show in
// the next read, as if it had been worked out afresh.
class KeptLists : public UiFixture {
protected:
    void Build() {
        NewScene("Kept" + std::to_string(++built));
        canvas = MakeCanvas("Canvas");
        a = MakeImage("A", &canvas->GameObject(), {-100, 0}, {50, 50});
        b = MakeImage("B", &canvas->GameObject(), {0, 0}, {50, 50});
        nested = MakeRect("Nested", &canvas->GameObject(), {100, 0}, {100, 100})
                     ->GameObject()
                     .AddComponent<Canvas>();
        c = MakeImage("C", &nested->GameObject(), {0, 0}, {50, 50});
    }
    std::string Names() const {
        std::string out;
        for (Graphic* g : canvas->GraphicsInDrawOrder()) out += g->GameObject().Name();
        return out;
    }
    int built = 0;
    Canvas* canvas = nullptr;
    Canvas* nested = nullptr;
    Image *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(KeptLists, TheGraphicsFollowEveryChangeOfWhatACanvasDraws) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* drawn;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, "ABC"},
        {"a graphic switched off", [&] { b->SetEnabled(false); }, "AC"},
        {"a graphic's object switched off", [&] { a->GameObject().SetActive(false); }, "BC"},
        {"a graphic switched back on",
         [&] {
             b->SetEnabled(false);
             Names();
             b->SetEnabled(true);
         },
         "ABC"},
        {"a new graphic",
         [&] {
             MakeImage("D", &canvas->GameObject(), {0, 100}, {10, 10});
         },
         "ABCD"},
        {"a graphic destroyed", [&] { app->ActiveScene().DestroyImmediate(&b->GameObject()); }, "AC"},
        {"a graphic's component destroyed", [&] { app->ActiveScene().DestroyImmediate(a); }, "BC"},
        {"a sibling moved to the front", [&] { a->GetTransform().SetAsLastSibling(); }, "BCA"},
        {"a graphic moved into the nested canvas",
         [&] { a->GetTransform().SetParent(&nested->GetTransform()); }, "BCA"},
        {"the nested canvas keeping its own order", [&] { nested->overrideSorting = true; }, "AB"},
        {"the nested canvas switched off", [&] { nested->SetEnabled(false); }, "AB"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.change);
        Build();
        ASSERT_EQ(Names(), "ABC");
        k.apply();
        EXPECT_EQ(Names(), k.drawn);
    }
}

TEST_F(KeptLists, HitsFollowAGraphicThatLeavesAndComesBack) {
    Build();
    const Vector2 onB{270, 480};
    auto top = [&] {
        auto hits = Events().RaycastAll(onB);
        return hits.empty() ? std::string("none") : hits.front().GameObject()->Name();
    };
    EXPECT_EQ(top(), "B");
    b->GameObject().SetActive(false);
    EXPECT_EQ(top(), "none");
    b->GameObject().SetActive(true);
    EXPECT_EQ(top(), "B");
}

TEST_F(KeptLists, MovesMadeThroughTheTransformAreTakenUpWhereverTheNodeIs) {
    Build();
    // Moved, then the parent resized in the same frame: the move counts against the old size.
    RectTransform* panel = MakeRect("Panel", &canvas->GameObject(), {0, 0}, {200, 200});
    RectTransform* knob = MakeRect("Knob", &panel->GameObject(), {0, 0}, {20, 20}, {1, 1}, {1, 1});
    app->Step(1.0f / 60.0f);
    knob->SetLocalPosition({90, 80, 0});
    panel->SetSizeDelta({100, 100});
    EXPECT_TRUE(Near(knob->AnchoredPosition(), {-10, -20}));

    // A node made under an inactive parent is placed by the next layout, though it never woke.
    RectTransform* hidden =
        MakeRect("Hidden", &canvas->GameObject(), {0, 0}, {10, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    hidden->GameObject().SetActive(false);
    SceneObject* sleeper = CreateRectObject(scene(), "Sleeper", &hidden->GameObject());
    app->Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Vector2(sleeper->GetTransform().Position()), {275, 485}));

    // A node moved while outside any canvas, then brought in: a resize of its new parent keeps
    // the place it was brought to, against the corner it is anchored to.
    SceneObject* loose = CreateRectObject(scene(), "Loose");
    auto* looseRect = static_cast<RectTransform*>(&loose->GetTransform());
    looseRect->SetAnchors({1, 1}, {1, 1});
    looseRect->SetPosition({300, 500, 0});
    app->Step(1.0f / 60.0f);
    looseRect->SetParent(panel);
    panel->SetSizeDelta({50, 50});
    EXPECT_TRUE(Near(looseRect->AnchoredPosition(), {-20, -30}));
    EXPECT_TRUE(Near(Vector2(looseRect->Position()), {275, 475}));
}

TEST_F(KeptLists, KindLookupsOfInterfacesMatchTheirComponentsOnEveryObject) {
    Build();
    // Learned on the first object, the answer must hold for the next of the same kind, and a
    // kind that is not one stays none.
    std::vector<Recorder*> recorders = {Record(&a->GameObject()), Record(&b->GameObject())};
    for (Recorder* r : recorders) {
        SCOPED_TRACE(r->GameObject().Name());
        EXPECT_EQ(r->GameObject().GetComponent<IPointerClickHandler>(),
                  static_cast<IPointerClickHandler*>(r));
        EXPECT_EQ(r->GameObject().GetComponent<IPointerExitHandler>(), static_cast<IPointerExitHandler*>(r));
        EXPECT_EQ(r->GameObject().GetComponent<IDragHandler>(), nullptr);
        EXPECT_EQ(r->GameObject().GetComponent<Graphic>(), r->GameObject().GetComponent<Image>());
    }
}

}  // namespace
