#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

// An orthographic view 4 units high from z = -5: world (x, y) lands on pixel (60 + 40x, 80 + 40y).
// A green wall covers the left half of the view; a red panel fills a canvas.
class CanvasDepth : public RenderingTest {
protected:
    // The view and the wall at depth `z`.
    void Wall(float z) {
        MakeCamera({0, 0, -5}, {0, 0, 0, 1}, 2);
        SceneObject* wall = Make("Wall");
        wall->GetTransform().SetPosition({-1, 0, z});
        wall->GetTransform().SetLocalScale({2, 4, 0.2f});
        auto* mesh = wall->AddComponent<MeshRenderer>();
        mesh->color = Color::Green();
        mesh->unlit = true;
    }
    // A world canvas 2 x 2 units centred on the view's axis at depth `z`, or a screen canvas.
    void Panel(bool world, float z = 0) {
        SceneObject* root = CreateRectObject(scene(), "Canvas");
        auto* canvas = root->AddComponent<Canvas>();
        auto* rt = static_cast<RectTransform*>(&root->GetTransform());
        if (world) {
            canvas->renderMode = CanvasRenderMode::WorldSpace;
            rt->SetPosition({0, 0, z});
            rt->SetSizeDelta({200, 200});
            rt->SetLocalScale({0.01f, 0.01f, 0.01f});
        }
        SceneObject* child = CreateRectObject(scene(), "Panel", root);
        auto* panel = static_cast<RectTransform*>(&child->GetTransform());
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetSizeDelta({0, 0});
        child->AddComponent<Image>()->color = Color::Red();
    }
};

TEST_F(CanvasDepth, AWallInFrontHidesAWorldCanvasAndOneBehindDoesNot) {
    struct Case {
        const char* name;
        float wallZ;
        bool leftHidden;
    };
    const std::vector<Case> cases = {{"wall in front", -1, true}, {"wall behind", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(false);
        Wall(c.wallZ);
        Panel(true);
        Frame();
        Picture pic = Shot(c.name);
        // Left of the axis the wall and the panel overlap; right of it only the panel is.
        EXPECT_EQ(pic.Count(25, 50, 58, 110, IsRed) == 0, c.leftHidden) << pic.At(40, 80);
        EXPECT_EQ(pic.Count(25, 50, 58, 110, IsGreen) > 0, c.leftHidden) << pic.At(40, 80);
        EXPECT_TRUE(IsRed(pic.At(80, 80))) << pic.At(80, 80);
        EXPECT_TRUE(IsGreen(pic.At(10, 80))) << "the wall beside the panel: " << pic.At(10, 80);
    }
}

TEST_F(CanvasDepth, AScreenCanvasStillDrawsOverEverythingInTheView) {
    Wall(-4);  // close to the camera
    Panel(false);
    Frame();
    Picture pic = Shot();
    EXPECT_EQ(pic.Count(IsRed), pic.width * pic.height) << pic.At(10, 80);
}

}  // namespace
}  // namespace Engine::Testing
