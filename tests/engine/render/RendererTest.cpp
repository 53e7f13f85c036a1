/*
 * Draws small scenes through the fixture's renderer and judges them by single pixels of a
 * screenshot. A test builds its scene first, then runs Frame() and only then calls Shot(), so the
 * pixels belong to that frame.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

class Rendering : public RenderingTest {};

TEST_F(Rendering, ALitBoxInFrontOfTheCameraShowsInTheScreenshot) {
    ASSERT_TRUE(GetRenderer().HasWindow());
    MakeCamera({0, 0, -5}, Color(0.2f, 0.4f, 0.9f, 1), 0, "Main Camera");
    auto* mr = Make("box")->AddComponent<MeshRenderer>();
    mr->color = Color::Red();
    // Without lighting the red arrives unshaded, so the thresholds below need no light in the
    // scene.
    mr->unlit = true;
    Frame();
    Picture pic = Shot();
    EXPECT_EQ(pic.width, kWidth);
    Pixel centre = pic.At(kWidth / 2, kHeight / 2);
    Pixel corner = pic.At(2, 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(corner.r, 200);  // the sky
}

TEST_F(Rendering, OverlaysDrawInScreenPixelsOnTop) {
    NewScene();
    GetRenderer().AddOverlay([](Renderer& r) {
        Color g = Color::Green();
        // The two triangles share the diagonal from (0, 0) to (60, 80) and together fill a 60 by
        // 80 pixel rectangle.
        r.DrawTriangles2D({{{0, 0}, {}, g},
                           {{60, 0}, {}, g},
                           {{60, 80}, {}, g},
                           {{0, 0}, {}, g},
                           {{60, 80}, {}, g},
                           {{0, 80}, {}, g}});
    });
    Frame();
    Picture pic = Shot();
    EXPECT_GT(pic.At(10, 10).g, 200);    // inside, bottom left
    EXPECT_LT(pic.At(100, 140).g, 250);  // outside
}

}  // namespace
}  // namespace Engine::Testing
