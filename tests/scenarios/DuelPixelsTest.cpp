#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/match/CountdownBarLook.h"
#include "src/match/EnemyFightSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

bool Near(Pixel p, Color c) {
    auto close = [](int v, float f) { return std::abs(v - static_cast<int>(std::lround(f * 255))) < 40; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

bool IsWhite(Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; }

// The real duel scene, drawn on a small phone screen.
class DuelPixels : public RenderingTest {
protected:
    static constexpr int kScreenWidth = 270, kScreenHeight = 480;

    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = kScreenWidth;
        o.screenHeight = kScreenHeight;
    }
    void SetUp() override {
        RenderingTest::SetUp();
        UseProjectAssets();
    }
    Rect ScreenRect(const std::string& object) {
        SceneObject* o = app->ActiveScene().FindObject(object, true);
        EXPECT_NE(o, nullptr) << object;
        auto* rt = o ? dynamic_cast<RectTransform*>(&o->GetTransform()) : nullptr;
        return rt ? rt->WorldRect() : Rect{};
    }
};

// The coin burst's image waits, switched on, for its effect camera to take it over; neither a
// picture of the scene as the frame that loaded it leaves it nor its first frame may show it as a
// blank panel.
TEST_F(DuelPixels, TheFirstFrameOfTheDuelShowsNoBlankPanel) {
    app->LoadScene("Duel");
    Frame(1.0f / 60);
    const Rect panel = ScreenRect("Coin Burst Image");
    ASSERT_GT(panel.width, kScreenWidth / 2);
    const int area = static_cast<int>(panel.width * panel.height);
    for (const char* when : {"loaded", "first frame"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "first frame") Frame(1.0f / 60);
        Picture pic = Shot(when);
        const int white = pic.Count(int(panel.x), int(panel.y), int(panel.x + panel.width),
                                    int(panel.y + panel.height), IsWhite);
        // The prompt's white letters are all the white there is.
        EXPECT_LT(white, area / 10) << white << " white pixels of " << area;
    }
}

// Two markers stand in for the nails, so the pin goes exactly as the test says: first the
// player's on top, then, within the same contact, the opponent's.
TEST_F(DuelPixels, TheCountdownBarHasOneColourForAPinAndAnotherForBeingPinned) {
    app->LoadSceneNow("Duel");
    Frame(1.0f / 60);
    auto* referee = app->ActiveScene().FindFirst<EnemyFightSystem>();
    auto* look = app->ActiveScene().FindFirst<CountdownBarLook>();
    ASSERT_NE(referee, nullptr);
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->pinColor, look->pinnedColor);
    SceneObject* hero = Make("Hero Marker");
    SceneObject* enemy = Make("Enemy Marker");
    referee->heroNail = hero;
    referee->enemyNail = enemy;
    enemy->GetTransform().SetPosition({0, 1.0f, 0.1f});

    struct Case {
        const char* who;
        float heroHeight;
        Color expected;
    } cases[] = {{"the player pins", 1.35f, look->pinColor},
                 {"the player is pinned", 0.65f, look->pinnedColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        hero->GetTransform().SetPosition({0, c.heroHeight, 0});
        for (int i = 0; i < 50; ++i) Frame(1.0f / 60);
        ASSERT_TRUE(referee->counting);
        Picture pic = Shot(c.who);
        const Rect bar = ScreenRect("Pin Countdown Fill");
        ASSERT_GT(bar.width, 20);
        // The fill grows from the left end.
        const Pixel p = pic.At(int(bar.x + 3), int(bar.y + bar.height / 2));
        EXPECT_TRUE(Near(p, c.expected)) << p;
    }
}

}  // namespace
}  // namespace Engine::Testing
