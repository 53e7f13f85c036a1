/*
 * Draws small interfaces with the offscreen video driver, saves the picture and judges the result
 * by the colour of single pixels. A test builds canvases and graphics, runs a frame so that they
 * are laid out and drawn, and only then takes a shot. Pixels are looked up with y counted upwards,
 * the way rects are placed, so a rect's numbers can be used directly as sample points. The checks
 * allow wide colour limits or a few pixels of slack instead of exact values.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/RoundedImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Draws for real through the offscreen video driver.
class InterfaceDrawing : public UiFixture {
protected:
    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = 120;
        o.screenHeight = 160;
    }

    struct Pixel {
        int r, g, b;
    };
    // The 4 asks stb for four bytes a pixel whatever the file holds, so the buffer is w * h * 4
    // bytes and At can step by 4. A picture that cannot be decoded gives an empty vector, which
    // must not reach At.
    std::vector<unsigned char> Shot(int& w, int& h) {
        Testing::TempDir dir;
        auto file = dir.Path() / "ui.png";
        std::string error;
        EXPECT_TRUE(app->Get<Renderer>().SaveScreenshot(file, &error)) << error;
        int n = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (!data) return {};
        std::vector<unsigned char> px(data, data + w * h * 4);
        stbi_image_free(data);
        return px;
    }
    static Pixel At(const std::vector<unsigned char>& px, int w, int h, int x, int y) {
        // Rows in the picture run from the top down while y counts up, so y 0 of a shot 160 high
        // is row 159.
        const unsigned char* p = &px[((h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(InterfaceDrawing, CanvasesDrawTheirGraphicsInOrderOverTheView) {
    ASSERT_TRUE(app->Get<Renderer>().HasWindow());
    Canvas* canvas = MakeCanvas("Canvas");
    Image* bar = MakeRect("Bar", &canvas->GameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1})
                     ->GameObject()
                     .AddComponent<Image>();
    bar->color = Color::Green();
    bar->imageType = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // The bar covers the whole 120-wide canvas, so half of it ends at x 60, between the samples at
    // 30 and 90 below.
    bar->SetFillAmount(0.5f);
    // On a higher canvas, over the bar: a card whose top-left corner is rounded away.
    Canvas* top = MakeCanvas("Top", 1);
    auto* card = MakeRect("Card", &top->GameObject(), {20, 20}, {40, 40}, {0, 0}, {0, 0}, {0, 0})
                     ->GameObject()
                     .AddComponent<RoundedImage>();
    card->color = Color::Red();
    // The card covers 20..60 both ways, so a radius of 20 puts the centre of the rounding at (40,
    // 40).
    card->SetCornerRadii({20, 0, 0, 0});
    Frame();

    int w = 0, h = 0;
    auto px = Shot(w, h);
    // Stops here if the shot has the wrong width, before a pixel is looked up in it.
    ASSERT_EQ(w, 120);
    EXPECT_GT(At(px, w, h, 30, 120).g, 200);  // the filled half
    EXPECT_LT(At(px, w, h, 90, 120).g, 200);  // the empty half shows the view behind
    Pixel inCard = At(px, w, h, 40, 30);
    EXPECT_GT(inCard.r, 200);
    EXPECT_LT(inCard.g, 60);
    // This point is 19 across and 18 up from (40, 40), about 26 away and so beyond the radius of
    // 20; the green of the lower canvas must show there.
    Pixel cutCorner = At(px, w, h, 21, 58);  // inside the card's rect, outside its rounded corner
    EXPECT_LT(cutCorner.r, 100);
    EXPECT_GT(cutCorner.g, 200);
}

// A label of two lines lines them up as it is aligned: a centred one centres its short line
// under the long one instead of starting both at the left.
TEST_F(InterfaceDrawing, TheLinesOfALabelLineUpAsItIsAligned) {
    struct Case {
        TextAnchor alignment;
        const char* name;
    };
    for (const Case& c : {Case{TextAnchor::MiddleLeft, "left"}, Case{TextAnchor::MiddleCenter, "centre"},
                          Case{TextAnchor::MiddleRight, "right"}}) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas(std::string("Canvas ") + c.name);
        auto* text = MakeRect("Label", &canvas->GameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1})
                         ->GameObject()
                         .AddComponent<Text>();
        text->text = "HHHHHH\nHH";
        text->fontSize = 20;
        text->alignment = c.alignment;
        text->color = Color::Green();
        Frame();
        int w = 0, h = 0;
        auto px = Shot(w, h);
        // Switched off after its shot, or this label would still be green in the picture of the
        // next alignment.
        canvas->GameObject().SetActive(false);
        // Each line's leftmost and rightmost green column; the upper line is the long one.
        auto span = [&](bool upper) {
            int top = -1, bottom = h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (At(px, w, h, x, y).g > 150) top = std::max(top, y), bottom = std::min(bottom, y);
            // Halfway between the highest and lowest green row lies the gap between the two lines,
            // so each half holds one line.
            const int middle = (top + bottom) / 2;
            int x0 = w, x1 = -1;
            for (int y = upper ? middle : bottom; y <= (upper ? top : middle); ++y)
                for (int x = 0; x < w; ++x)
                    if (At(px, w, h, x, y).g > 150) x0 = std::min(x0, x), x1 = std::max(x1, x);
            return std::pair{x0, x1};
        };
        auto [longLeft, longRight] = span(true);
        auto [shortLeft, shortRight] = span(false);
        // With nothing green both spans come out as -1 - w, or -121, and -121 is not above -101,
        // so an empty picture fails here instead of passing the gap checks.
        ASSERT_GT(longRight - longLeft, shortRight - shortLeft + 20) << "the lines are not drawn";
        // How far the short line is set in at each side: a long line over 20..100 and a short one
        // over 47..73 give 27 and 27, which is centred.
        const int gapLeft = shortLeft - longLeft, gapRight = longRight - shortRight;
        if (c.alignment == TextAnchor::MiddleLeft) EXPECT_LE(gapLeft, 3);
        if (c.alignment == TextAnchor::MiddleRight) EXPECT_LE(gapRight, 3);
        if (c.alignment == TextAnchor::MiddleCenter) EXPECT_LE(std::abs(gapLeft - gapRight), 3);
    }
}

}  // namespace
