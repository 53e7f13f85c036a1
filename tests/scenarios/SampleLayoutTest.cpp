#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

bool Near(Pixel p, Color c) {
    auto close = [](int v, float f) { return std::abs(v - static_cast<int>(std::lround(f * 255))) < 40; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// The sample scenes on the narrowest phone screen they are laid out for.
class SampleLayout : public RenderingTest, public ::testing::WithParamInterface<const char*> {
protected:
    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = 540;
        o.screenHeight = 960;
    }
};

// A label that runs off the screen, or right up to its edge, leaves letters in the columns along
// the edge, where a phone's rounded corners and a holding thumb would cover them.
TEST_P(SampleLayout, EveryLabelKeepsClearOfTheScreenEdges) {
    UseProjectAssets();
    app->LoadSceneNow(GetParam());
    Frames(180);
    Picture pic = Shot(GetParam());
    ASSERT_EQ(pic.width, 540);
    std::vector<std::pair<std::string, Color>> labels;
    for (Text* text : app->ActiveScene().FindAll<Text>())
        if (!text->text.empty() && text->color.a > 0.5f) labels.emplace_back(text->text, text->color);
    for (WorldText* text : app->ActiveScene().FindAll<WorldText>())
        if (!text->text.empty() && text->color.a > 0.5f) labels.emplace_back(text->text, text->color);
    ASSERT_FALSE(labels.empty());
    constexpr int kEdge = 8;
    for (const auto& [text, colour] : labels) {
        SCOPED_TRACE(text);
        auto inked = [&](Pixel p) { return Near(p, colour); };
        EXPECT_EQ(pic.Count(0, 0, kEdge, pic.height, inked), 0) << "at the left edge";
        EXPECT_EQ(pic.Count(pic.width - kEdge, 0, pic.width, pic.height, inked), 0) << "at the right edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleLayout, ::testing::Values("Samples", "Heist", "Gatherers"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace Engine::Testing
