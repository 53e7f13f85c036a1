/*
 * Checks where rects end up on the screen, given their anchors, pivot, offset and size, and what
 * is read back after a parent, a transform or the screen changes. The fixture hangs one panel of
 * known size on a canvas, and the tests add rects under either of them and compare with places
 * worked out by hand. Several tests read straight after a change, without running a frame, so the
 * reads themselves must already reflect it. The last tests vary the screen size, where the
 * canvas's scale also enters every expected place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class RectLayout : public UiFixture {
protected:
    void SetUp() override {
        // The base sets up first, since the canvas below is made in the scene it provides.
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        // 400 x 200 in the middle of the 540 x 960 screen: x 70..470, y 380..580.
        panel = MakeRect("Panel", &canvas->GameObject(), {0, 0}, {400, 200});
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

// The two anchors are fractions of the parent's rect and the pivot is a fraction of the rect
// itself; sizeDelta is added to the span between the anchors, so with equal anchors it is the
// plain size.
struct Placement {
    std::string name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedScreenRect;
};

TEST_F(RectLayout, AnchorsAndPivotPlaceTheRectInItsParent) {
    // For the top-right inset, the panel's corner (470, 580) moved by (-10, -10) puts the pivot at
    // (460, 570), and a 50 x 50 rect hanging from its own top-right corner starts at (410, 520).
    // For the quarter, the anchors span 270..470 by 380..480, so a size delta of zero gives 200 x
    // 100, and the offset of 5 moves it to (275, 385).
    const std::vector<Placement> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        {"offset from the bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {80, 400, 100, 50}},
        {"inset from the top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {410, 520, 50, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {80, 390, 380, 180}},
        {"a bar along the top edge", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {70, 540, 400, 40}},
        {"pivot at its own corner on the parent's centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {270, 480, 100, 50}},
        {"stretched across a quarter", {0.5f, 0}, {1, 0.5f}, {0, 0}, {5, 5}, {0, 0}, {275, 385, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = MakeRect(c.name, &panel->GameObject(), c.anchoredPosition, c.sizeDelta,
                                     c.anchorMin, c.anchorMax, c.pivot);
        Rect r = rt->WorldRect();
        EXPECT_TRUE(Near(r, c.expectedScreenRect));
        // The transform's position is the pivot's place on the screen.
        Vector2 pivotOnScreen{r.x + c.pivot.x * r.width, r.y + c.pivot.y * r.height};
        EXPECT_TRUE(Near(Vector2(rt->Position()), pivotOnScreen));
        // Placing the rect must not disturb the offset it was given.
        EXPECT_TRUE(Near(rt->AnchoredPosition(), c.anchoredPosition));
    }
}

TEST_F(RectLayout, ChildrenFollowWhenTheParentRectChanges) {
    RectTransform* corner =
        MakeRect("Corner", &panel->GameObject(), {-10, -10}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
    RectTransform* fill = MakeRect("Fill", &panel->GameObject(), {0, 0}, {-20, -20}, {0, 0}, {1, 1});
    RectTransform* inner = MakeRect("Inner", &fill->GameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});

    // The corner rect follows the panel's top-right corner: 370 - 10 - 50 = 310 and 530 - 10 - 50
    // = 470. The fill keeps its margin of 10 on each side, which leaves 180 x 80.
    panel->SetSizeDelta({200, 100});  // now x 170..370, y 430..530
    EXPECT_TRUE(Near(corner->WorldRect(), {310, 470, 50, 50}));
    EXPECT_TRUE(Near(fill->WorldRect(), {180, 440, 180, 80}));
    EXPECT_TRUE(Near(inner->WorldRect(), {180, 440, 180, 80}));

    // The pivot point is (270, 480), until now the panel's centre and from here on its bottom-left
    // corner.
    panel->SetPivot({0, 0});  // the pivot stays where it was, so the rect moves up and right
    EXPECT_TRUE(Near(panel->WorldRect(), {270, 480, 200, 100}));
    EXPECT_TRUE(Near(corner->WorldRect(), {410, 520, 50, 50}));
    EXPECT_TRUE(Near(inner->WorldRect(), {280, 490, 180, 80}));

    // The size delta is still 200 x 100 and adds to the anchored span: 540 + 200 = 740 wide and
    // 480 + 100 = 580 high. The rect starts at (0, 0) because GetRect measures from the pivot, now
    // the bottom-left corner.
    panel->SetAnchors({0, 0}, {1, 0.5f});  // stretched over the canvas's lower half, less 200 x 100
    EXPECT_TRUE(Near(panel->GetRect(), {0, 0, 740, 580}));
    EXPECT_TRUE(Near(corner->AnchoredPosition(), {-10, -10}));
}

TEST_F(RectLayout, MovesThroughTheTransformReadBackAsAnchoredPosition) {
    // A joystick: the base is placed at a screen point, the knob moved to the finger.
    RectTransform* base = MakeRect("Base", &canvas->GameObject(), {0, 0}, {200, 200}, {0, 0}, {0, 0});
    RectTransform* knob = MakeRect("Knob", &base->GameObject(), {0, 0}, {80, 80});
    // The base is moved before the knob, because a later move of the base would carry its child
    // along. The knob's screen point less the base's, (130, 190) - (100, 150), gives the (30, 40)
    // expected below.
    base->SetPosition({100, 150, 0});
    knob->SetPosition({130, 190, 0});
    EXPECT_TRUE(Near(base->AnchoredPosition(), {100, 150}));
    EXPECT_TRUE(Near(knob->LocalPosition(), {30, 40, 0}));
    EXPECT_TRUE(Near(knob->AnchoredPosition(), {30, 40}));

    // Re-parenting keeps the screen place and re-expresses it against the new parent's anchors.
    RectTransform* other =
        MakeRect("Other", &canvas->GameObject(), {0, 0}, {100, 100}, {1, 1}, {1, 1}, {1, 1});
    knob->SetParent(other);
    EXPECT_TRUE(Near(knob->WorldRect(), {90, 150, 80, 80}));
    // The other rect covers 440..540 by 860..960, so its centre, to which the knob is anchored, is
    // (490, 910).
    EXPECT_TRUE(Near(knob->AnchoredPosition(), {130 - 490, 190 - 910}));
}

// The mode comes last with a default, so rows that leave it out are scaled by the match value.
struct ScreenCase {
    int width, height;
    Vector2 referenceResolution;
    float match;
    float expectedScale;
    CanvasScreenMatch mode = CanvasScreenMatch::MatchWidthOrHeight;
};

TEST_F(RectLayout, AnchoredElementsKeepTheirPlaceWhenTheScreenChanges) {
    // A reference of zero leaves the scale at 1. At 1080 x 960 against 540 x 960 the width ratio
    // is 2 and the height ratio 1: match 1 takes the height's, and match 0.5 their geometric mean,
    // the square root of 2. At 1280 x 720 the ratios are 2.37 and 0.75, of which Expand takes the
    // smaller and Shrink the larger.
    const std::vector<ScreenCase> cases = {
        {540, 960, {0, 0}, 0, 1},
        {1080, 1920, {0, 0}, 0, 1},
        {800, 600, {0, 0}, 0, 1},
        {1080, 1920, {540, 960}, 0, 2},
        {1080, 960, {540, 960}, 1, 1},
        {1080, 960, {540, 960}, 0.5f, 1.41421f},
        // Landscape: the whole reference area fits (Expand) or the screen is filled (Shrink),
        // whatever the match.
        {1280, 720, {540, 960}, 0, 0.75f, CanvasScreenMatch::Expand},
        {1280, 720, {540, 960}, 1, 2.37037f, CanvasScreenMatch::Shrink},
        {1080, 1920, {540, 960}, 0.5f, 2, CanvasScreenMatch::Expand},
    };
    struct Badge {
        Vector2 anchor;
        Vector2 offset;  // from the anchor point to the badge's centre, in canvas units
        RectTransform* rt = nullptr;
    };
    std::vector<Badge> badges = {{{0, 0}, {30, 30}},   {{1, 0}, {-30, 30}},    {{0, 1}, {30, -30}},
                                 {{1, 1}, {-30, -30}}, {{0.5f, 0.5f}, {0, 0}}, {{0.5f, 1}, {0, -40}}};
    panel->GameObject().SetActive(false);
    for (auto& b : badges)
        b.rt = MakeRect("Badge", &canvas->GameObject(), b.offset, {40, 40}, b.anchor, b.anchor);
    // One badge is placed through its transform; it stays as far from its anchor after a resize.
    badges[3].rt->SetPosition({540 - 30, 960 - 30, 0});

    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", scale " +
                     std::to_string(c.expectedScale));
        canvas->referenceResolution = c.referenceResolution;
        canvas->matchWidthOrHeight = c.match;
        canvas->screenMatchMode = c.mode;
        app->SetScreenSize(c.width, c.height);
        Frame();
        EXPECT_NEAR(canvas->EffectiveScaleFactor(), c.expectedScale, 1e-4f);
        EXPECT_TRUE(
            Near(canvas->GetRectTransform()->WorldRect(), {0, 0, float(c.width), float(c.height)}, 1e-2f));
        for (const auto& b : badges) {
            // The anchor point scales with the screen but the offset only with the canvas. At 1080
            // x 1920 and scale 2, the badge 30 units in from the bottom-left corner has its centre
            // at (60, 60) and a side of 80, so its rect starts at (20, 20).
            Vector2 anchorOnScreen{b.anchor.x * c.width, b.anchor.y * c.height};
            Vector2 centre = anchorOnScreen + b.offset * c.expectedScale;
            float side = 40 * c.expectedScale;
            EXPECT_TRUE(
                Near(b.rt->WorldRect(), {centre.x - side / 2, centre.y - side / 2, side, side}, 1e-2f));
        }
    }
}

TEST_F(RectLayout, ReadingARectNodeSeesAResizeBeforeTheNextFrame) {
    RectTransform* corner =
        MakeRect("Corner", &canvas->GameObject(), {0, 0}, {10, 10}, {1, 1}, {1, 1}, {1, 1});
    // No frame is run between this and the reads, so they must bring the layout up to date
    // themselves.
    app->SetScreenSize(1000, 500);
    EXPECT_TRUE(Near(corner->WorldRect(), {990, 490, 10, 10}));
    EXPECT_TRUE(Near(Vector2(corner->Position()), {1000, 500}));
}

// A canvas made while another application with a larger screen is current lays itself out on
// its own application's screen.
TEST_F(RectLayout, ACanvasMadeWhileAnotherApplicationRunsFollowsItsOwnScreen) {
    Testing::OtherApplication other;
    Canvas* made = MakeCanvas("Made meanwhile");
    made->referenceResolution = {270, 480};
    // Lays the canvas out at once, without a frame; 540 / 270 and 960 / 480 both give the scale of
    // 2.
    made->UpdateLayout();
    EXPECT_NEAR(made->EffectiveScaleFactor(), 2, 1e-4f);
    EXPECT_TRUE(Near(made->GetRectTransform()->WorldRect(), {0, 0, 540, 960}, 1e-2f));
    other.End();
    app->SetScreenSize(1080, 960);
    Frame();
    // The ratios now differ, 1080 / 270 = 4 and 960 / 480 = 2, and a canvas left at its default
    // match follows the width.
    EXPECT_NEAR(made->EffectiveScaleFactor(), 4, 1e-4f);
    EXPECT_TRUE(Near(made->GetRectTransform()->WorldRect(), {0, 0, 1080, 960}, 1e-2f));
}

}  // namespace
