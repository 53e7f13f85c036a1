#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/match/DuelCoach.h"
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

// Everything the coach can say on any level template fits its label and the screen: a text too
// long for the screen runs off both edges, one too long for its label over what lies beside it.
TEST_P(DuelLayout, EveryCoachTextFitsItsLabelOnScreen) {
    UseProjectAssets();
    Start();
    app->LoadSceneNow("Duel");
    app->StepFrames(3, 1.0f / 60);
    Scene& scene = app->ActiveScene();
    DuelCoach* coach = scene.FindFirst<DuelCoach>();
    ASSERT_NE(coach, nullptr);
    // The coach keeps still while each text is put up by hand.
    coach->SetEnabled(false);
    struct Label {
        const char* id;
        Text* text;
        std::vector<std::pair<const char*, std::string>> fields;
    };
    auto textOf = [](Component* c) { return c ? c->GameObject().GetComponent<Text>() : nullptr; };
    std::vector<Label> labels = {
        {"prompt",
         textOf(coach->prompt.Get()),
         {{"leanAwayText", coach->leanAwayText}, {"pressText", coach->pressText}}},
        {"arrow",
         textOf(coach->arrow.Get()),
         {{"leftArrow", coach->leftArrow},
          {"rightArrow", coach->rightArrow},
          {"eitherArrow", coach->eitherArrow},
          {"pressArrow", coach->pressArrow}}},
        {"hint",
         textOf(coach->hint.Get()),
         {{"hintSwungOver", coach->hintSwungOver},
          {"hintStayedLow", coach->hintStayedLow},
          {"hintTimeRanOut", coach->hintTimeRanOut}}},
    };
    const Color ink{1, 0, 1, 1};
    for (Label& l : labels) {
        ASSERT_NE(l.text, nullptr) << l.id;
        l.text->text.clear();
        l.text->color = ink;
        l.text->outlineColor.a = 0;
    }
    auto isInk = [&](Pixel p) { return Near(p, ink); };
    ASSERT_EQ(Shot().Count(isInk), 0) << "the scene itself has the test's colour";
    // The one label drawn in the test's colour lies inside the screen and its own rect.
    auto fits = [&](Text* text) {
        Picture pic = Shot();
        int x0 = pic.width, y0 = pic.height, x1 = -1, y1 = -1;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                if (isInk(pic.At(x, y))) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "not drawn";
        EXPECT_GT(x0, 0) << "runs off the left edge";
        EXPECT_LT(x1, pic.width - 1) << "runs off the right edge";
        EXPECT_GT(y0, 0) << "runs off the bottom";
        EXPECT_LT(y1, pic.height - 1) << "runs off the top";
        const Rect r = dynamic_cast<RectTransform&>(text->GetTransform()).WorldRect();
        EXPECT_GE(x0, r.x - 2) << "wider than its label";
        EXPECT_LE(x1, r.x + r.width + 2) << "wider than its label";
        EXPECT_GE(y0, r.y - 2) << "taller than its label";
        EXPECT_LE(y1, r.y + r.height + 2) << "taller than its label";
    };
    // The start screen's texts, one at a time; then the start screen goes, as at the first touch.
    Canvas* start = nullptr;
    for (Canvas* c : scene.FindAll<Canvas>())
        if (c->GameObject().Name() == "Tutorial") start = c;
    ASSERT_NE(start, nullptr);
    int startTexts = 0;
    for (Text* text : scene.FindAll<Text>()) {
        if (text->GetCanvas() != start || text->text.empty()) continue;
        ++startTexts;
        SCOPED_TRACE("start screen \"" + text->text + "\"");
        const Color colour = text->color, outline = text->outlineColor;
        text->color = ink;
        text->outlineColor.a = 0;
        fits(text);
        text->color = colour;
        text->outlineColor = outline;
    }
    EXPECT_GE(startTexts, 2) << "the start screen says nothing";
    start->GameObject().SetActive(false);
    // Each template's own texts, where it authors them, else the coach's.
    int templates = 0;
    for (int n = 1;; ++n) {
        const auto file = ProjectAssetsDir() / ("Levels/Level" + std::to_string(n) + ".json");
        if (!std::filesystem::exists(file)) break;
        ++templates;
        std::ifstream in(file);
        const nlohmann::json level = nlohmann::json::parse(in);
        const nlohmann::json* authored = nullptr;
        for (auto& o : level["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "DuelCoach") authored = &c;
        for (Label& l : labels) {
            for (auto& [field, fallback] : l.fields) {
                const std::string said =
                    authored && authored->contains(field) ? (*authored)[field].get<std::string>() : fallback;
                if (said.empty()) continue;
                SCOPED_TRACE("Level" + std::to_string(n) + " " + field + " \"" + said + "\"");
                l.text->text = said;
                fits(l.text);
                l.text->text.clear();
            }
        }
    }
    EXPECT_GE(templates, 1);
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
