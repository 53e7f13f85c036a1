#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

// Draws for real through the offscreen video driver (Mesa's software renderer).
class Rendering : public EngineTest {
protected:
    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = 120;
        o.screenHeight = 160;
    }
};

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<unsigned char>& px, int w, int h, int x, int y) {
    const unsigned char* p = &px[((h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST_F(Rendering, ALitBoxInFrontOfTheCameraShowsInTheScreenshot) {
    auto& renderer = app->Get<Renderer>();
    ASSERT_TRUE(renderer.HasWindow());
    NewScene();
    SceneObject* cam = Make("Main Camera");
    cam->GetTransform().SetPosition({0, 0, -5});
    cam->AddComponent<Camera>()->backgroundColor = Color(0.2f, 0.4f, 0.9f, 1);
    SceneObject* box = Make("box");
    auto* mr = box->AddComponent<MeshRenderer>();
    mr->color = Color::Red();
    mr->unlit = true;
    Frame();
    TempDir dir;
    auto file = dir.Path() / "shot.png";
    std::string error;
    ASSERT_TRUE(renderer.SaveScreenshot(file, &error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    std::vector<unsigned char> px(data, data + w * h * 4);
    stbi_image_free(data);
    EXPECT_EQ(w, 120);
    Pixel centre = At(px, w, h, w / 2, h / 2);
    Pixel corner = At(px, w, h, 2, 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(corner.r, 200);  // the sky
}

TEST_F(Rendering, OverlaysDrawInScreenPixelsOnTop) {
    auto& renderer = app->Get<Renderer>();
    NewScene();
    renderer.AddOverlay([](Renderer& r) {
        Color g = Color::Green();
        r.DrawTriangles2D({{{0, 0}, {}, g}, {{60, 0}, {}, g}, {{60, 80}, {}, g},
                           {{0, 0}, {}, g}, {{60, 80}, {}, g}, {{0, 80}, {}, g}});
    });
    Frame();
    TempDir dir;
    ASSERT_TRUE(renderer.SaveScreenshot(dir.Path() / "o.png"));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load((dir.Path() / "o.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    std::vector<unsigned char> px(data, data + w * h * 4);
    stbi_image_free(data);
    EXPECT_GT(At(px, w, h, 10, 10).g, 200);   // inside, bottom left
    EXPECT_LT(At(px, w, h, 100, 140).g, 250);  // outside
}

}  // namespace
}  // namespace Engine::Testing
