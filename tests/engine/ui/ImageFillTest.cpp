/*
 * Checks which part of its rect a partly filled image shows, and how rounded corners limit their
 * radii and their hit area. A table of fill settings is run against two answers that must agree:
 * the point test IsFilledAt and the polygon from FilledShape, both in fractions of the rect with
 * (0, 0) at the bottom-left. InPolygon and Area measure that polygon independently of the engine.
 * The rounded card is tested in screen pixels instead, through raycasts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/RoundedImage.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// The meaning of origin depends on the method: 1 is the right edge for a horizontal fill, the top
// for a vertical one and the left edge for a half turn.
struct FillCase {
    std::string name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vector2> shown, hidden;  // points of the rect as fractions
};

// A fill from the right with amount 0.3 keeps x above 0.7, so 0.8 is shown and 0.6 hidden. Radial
// rows use amounts whose area equals the amount, since the test compares the two; a new row has to
// keep to that, as an arbitrary angle in a square does not.
const std::vector<FillCase> kFills = {
    {"horizontal from the left",
     FillMethod::Horizontal,
     0,
     true,
     0.3f,
     {{0.1f, 0.5f}, {0.29f, 0.9f}},
     {{0.31f, 0.5f}}},
    {"horizontal from the right",
     FillMethod::Horizontal,
     1,
     true,
     0.3f,
     {{0.8f, 0.5f}},
     {{0.6f, 0.5f}, {0.1f, 0.1f}}},
    {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {{0.5f, 0.4f}}, {{0.5f, 0.6f}}},
    {"vertical from the top", FillMethod::Vertical, 1, true, 0.25f, {{0.5f, 0.8f}}, {{0.5f, 0.7f}}},
    {"full turn from the bottom, clockwise: the lower left quarter",
     FillMethod::Radial360,
     0,
     true,
     0.25f,
     {{0.2f, 0.2f}, {0.45f, 0.1f}},
     {{0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}}},
    {"full turn from the bottom, anticlockwise: the lower right quarter",
     FillMethod::Radial360,
     0,
     false,
     0.25f,
     {{0.8f, 0.2f}},
     {{0.2f, 0.2f}, {0.8f, 0.8f}}},
    {"full turn from the top, half way: the right half",
     FillMethod::Radial360,
     2,
     true,
     0.5f,
     {{0.8f, 0.5f}, {0.6f, 0.9f}, {0.6f, 0.1f}},
     {{0.2f, 0.5f}}},
    {"full turn from the left, three quarters: all but the lower left",
     FillMethod::Radial360,
     3,
     true,
     0.75f,
     {{0.2f, 0.8f}, {0.8f, 0.8f}, {0.8f, 0.2f}},
     {{0.2f, 0.2f}}},
    {"quarter turn about the bottom-left corner, clockwise: above the diagonal",
     FillMethod::Radial90,
     0,
     true,
     0.5f,
     {{0.2f, 0.8f}},
     {{0.8f, 0.2f}}},
    {"quarter turn about the bottom-left corner, anticlockwise: below it",
     FillMethod::Radial90,
     0,
     false,
     0.5f,
     {{0.8f, 0.2f}},
     {{0.2f, 0.8f}}},
    {"quarter turn about the top-right corner",
     FillMethod::Radial90,
     2,
     true,
     0.5f,
     {{0.8f, 0.2f}},
     {{0.2f, 0.8f}}},
    {"half turn on the bottom edge, clockwise: the left half",
     FillMethod::Radial180,
     0,
     true,
     0.5f,
     {{0.2f, 0.5f}, {0.4f, 0.9f}},
     {{0.8f, 0.5f}}},
    {"half turn on the left edge, anticlockwise: the lower half",
     FillMethod::Radial180,
     1,
     false,
     0.5f,
     {{0.5f, 0.2f}},
     {{0.5f, 0.8f}}},
    {"nothing at zero, not even the centre",
     FillMethod::Radial360,
     0,
     true,
     0,
     {},
     {{0.5f, 0.5f}, {0.5f, 0.1f}}},
    {"everything at one",
     FillMethod::Radial360,
     1,
     false,
     1,
     {{0.5f, 0.5f}, {0.01f, 0.01f}, {0.99f, 0.6f}},
     {}},
};

// Even-odd test of a polygon given by its corners.
bool InPolygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    // j trails i by one, starting at the last corner to close the outline. For an empty polygon j
    // wraps round, but the loop never runs and the answer is false.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[i], b = poly[j];
        // Counts edges crossed by a ray going right from p. The first half rejects horizontal
        // edges, so the division is never by zero, and it counts a corner shared by two edges
        // once.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Sums signed trapezoids under the edges, twice their area, and drops the sign so that winding
// does not matter. The unit square sums to 2 and gives 1.
float Area(const std::vector<Vector2>& poly) {
    float twice = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        twice += (poly[j].x - poly[i].x) * (poly[j].y + poly[i].y);
    return std::fabs(twice) / 2;
}

class ImageFill : public UiFixture {
protected:
    Image* image = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        image = MakeImage("Bar", &MakeCanvas("Canvas")->GameObject(), {0, 0}, {100, 100});
        // The fill settings have no effect on other image types.
        image->imageType = ImageType::Filled;
    }
};

TEST_F(ImageFill, FillShowsTheRightPartOfTheRect) {
    for (const auto& c : kFills) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        for (Vector2 p : c.shown) EXPECT_TRUE(image->IsFilledAt(p)) << Show(p);
        for (Vector2 p : c.hidden) EXPECT_FALSE(image->IsFilledAt(p)) << Show(p);

        // The drawing shape covers the same points, and (for these symmetric cases) the fraction
        // of the rect that the fill amount asks for.
        std::vector<Vector2> shape = image->FilledShape();
        // An empty shape has no outline to compare, so the row ends here.
        if (c.amount <= 0) {
            EXPECT_TRUE(shape.empty());
            continue;
        }
        EXPECT_NEAR(Area(shape), c.amount, 1e-4f);
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                // The unequal shifts 0.37 and 0.61 keep the 400 samples off the cuts at halves,
                // quarters and diagonals, where rounding could make the two tests disagree.
                Vector2 p{(i + 0.37f) / 20, (j + 0.61f) / 20};
                EXPECT_EQ(InPolygon(shape, p), image->IsFilledAt(p)) << Show(p);
            }
    }
}

TEST_F(ImageFill, AmountIsClampedAndOnlyFilledImagesCut) {
    for (auto [given, kept] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-0.2f, 0}, {0.4f, 0.4f}}) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->FillAmount(), kept);
    }
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0);
    EXPECT_FALSE(image->IsFilledAt({0.5f, 0.5f}));
    // The amount is still 0 here, yet a simple image ignores it and keeps its four corners.
    image->imageType = ImageType::Simple;
    EXPECT_TRUE(image->IsFilledAt({0.5f, 0.5f}));
    EXPECT_EQ(image->FilledShape().size(), 4u);
}

TEST_F(ImageFill, RoundedCornersShrinkToFitAndTakeNoHitsOutsideTheCurve) {
    auto* rounded = MakeRect("Card", &MakeCanvas("Cards")->GameObject(), {0, 0}, {200, 100})
                        ->GameObject()
                        .AddComponent<RoundedImage>();
    struct Case {
        // x and y are the top-left and top-right radii; z and w belong to the bottom corners.
        Vector4 radii, effective;
    };
    // Radii that do not fit along a side shrink in proportion: 80 + 80 on a side of 100 scales by
    // 100 / 160 to 50. In the third row the top (200 / 300) and the left side (100 / 150) both ask
    // for two thirds, so 150 becomes 100. A negative radius counts as 0.
    for (const Case& c : std::vector<Case>{{{10, 20, 30, 40}, {10, 20, 30, 40}},
                                           {{80, 80, 80, 80}, {50, 50, 50, 50}},  // two per side of 100
                                           {{150, 150, 0, 0}, {100, 100, 0, 0}},  // two on the 200 top
                                           {{-5, 10, 0, 0}, {0, 10, 0, 0}}}) {
        rounded->SetCornerRadii(c.radii);
        Vector4 e = rounded->EffectiveCornerRadii();
        EXPECT_TRUE(Near(Vector2{e.x, e.y}, Vector2{c.effective.x, c.effective.y}));
        EXPECT_TRUE(Near(Vector2{e.z, e.w}, Vector2{c.effective.z, c.effective.w}));
    }

    // Two radii of 40 fit on the side of 100, so nothing shrinks.
    rounded->SetCornerRadius(40);
    // The card spans x 170..370, y 430..530; its top-left corner is cut by a radius of 40.
    EXPECT_FALSE(RectangleContainsScreenPoint(*rounded->GetRectTransform(), {100, 100}));
    auto over = [&](Vector2 p) {
        auto hits = Events().RaycastAll(p);
        return !hits.empty() && hits.front().graphic == rounded;
    };
    EXPECT_TRUE(over({175, 480}));   // on the left edge, between the corners
    // The corner's circle is centred at (210, 490). This point is about 53.7 away, beyond the
    // radius of 40, while the next is about 35.4 away.
    EXPECT_FALSE(over({172, 528}));  // in the rect, outside the curve
    EXPECT_TRUE(over({185, 515}));   // inside the curve
}

}  // namespace
