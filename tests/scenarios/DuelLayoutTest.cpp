/*
 * Renders the "Duel" scene at several screen sizes and checks that its labels are laid out on the
 * screen and really drawn. The parameter sets the window and the drawing interface before the
 * application starts; the test then loads the scene, steps a few frames and takes one picture.
 * Layout rectangles from the live scene are compared with the pixels of that picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

struct Screen {
    int width, height;
    bool es = false;  // through OpenGL ES 3.0, as on a phone
};

class DuelLayout : public RenderingTest, public ::testing::WithParamInterface<Screen> {
protected:
    // Turns headless off, since the test needs pixels that were really drawn.
    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = GetParam().width;
        o.screenHeight = GetParam().height;
        o.openGlEs = GetParam().es;
    }
};

// Compares a 0-255 pixel with a 0-1 colour, channel by channel, leaving room for smoothed glyph
// edges. A channel of 0.5 becomes 128 and accepts 89 to 167.
bool Near(Pixel p, Color c) {
    auto close = [](int v, float f) { return std::abs(v - static_cast<int>(std::lround(f * 255))) < 40; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// Every label the start screen shows lies inside the screen and is drawn there, in portrait and
// landscape alike, and through the phones' drawing interface too.
TEST_P(DuelLayout, EveryShownLabelIsOnScreenAndDrawn) {
    UseProjectAssets();
    Start();
    EXPECT_EQ(GetRenderer().ApiVersion().find("OpenGL ES") != std::string::npos, GetParam().es)
        << GetRenderer().ApiVersion();
    app->LoadSceneNow("Duel");
    app->StepFrames(3, 1.0f / 60);
    Picture pic = Shot();
    ASSERT_EQ(pic.width, GetParam().width);
    // The table and the hands fill the lower part of the screen, where the sky would otherwise be.
    const Pixel sky = pic.At(2, pic.height - 2);
    // The differences of the three channels are summed, so a slight gradient in the sky still
    // counts as sky.
    auto isSky = [&](Pixel p) {
        return std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) < 30;
    };
    // At 540 x 960 this is 540 * 320 = 172800 pixels, of which fewer than 43200 may look like sky.
    const int lower = pic.width * (pic.height / 3);
    EXPECT_LT(pic.Count(0, 0, pic.width, pic.height / 3, isSky), lower / 4) << "the 3D scene is not drawn";
    int checked = 0;
    for (Text* text : app->ActiveScene().FindAll<Text>()) {
        // Empty, mostly transparent or canvasless labels have no ink to look for.
        if (text->text.empty() || text->color.a < 0.5f || !text->GetCanvas()) continue;
        if (text->GetCanvas()->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        auto* rt = dynamic_cast<RectTransform*>(&text->GetTransform());
        ASSERT_NE(rt, nullptr);
        // In an overlay canvas the rectangle is compared directly with picture pixels; the checks
        // allow one pixel for rounding.
        Rect r = rt->WorldRect();
        const std::string name = text->GameObject().Name() + " \"" + text->text + "\"";
        EXPECT_GE(r.x, -1) << name;
        EXPECT_GE(r.y, -1) << name;
        EXPECT_LE(r.x + r.width, pic.width + 1) << name;
        EXPECT_LE(r.y + r.height, pic.height + 1) << name;
        int inked = pic.Count(int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height),
                              [&](Pixel p) { return Near(p, text->color); });
        EXPECT_GT(inked, 10) << name << " is not drawn where it is laid out";
        ++checked;
    }
    // Keeps the test from passing when the loop found no labels to check.
    EXPECT_GE(checked, 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, DuelLayout,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1280, 720},
                                           Screen{540, 960, true}),
                         [](const auto& info) {
                             // Gives names such as "540x960_es"; the suffix is needed because test
                             // names must be unique and one size is used twice.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.es ? "_es" : "");
                         });

}  // namespace
}  // namespace Engine::Testing
