#include <gtest/gtest.h>

#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

int Brightness(Pixel p) { return p.r + p.g + p.b; }

// A white table seen from straight above, a cube floating over its middle and a light slanting
// towards +z, so that the cube's shadow falls on the table beside it; through desktop GL or
// OpenGL ES (the parameter).
class ShadowsAndPost : public RenderingTest, public ::testing::WithParamInterface<bool> {
protected:
    void Configure(ApplicationOptions& o) override {
        RenderingTest::Configure(o);
        o.openGlEs = GetParam();
    }
    void Build() {
        camera = MakeCamera({0, 10, 0}, Color(0.2f, 0.4f, 0.9f, 1), 3);
        camera->GetTransform().SetEulerAngles({90, 0, 0});
        SceneObject* l = Make("Light");
        l->GetTransform().SetEulerAngles({60, 0, 0});
        light = l->AddComponent<Light>();
        light->ambient = {0.3f, 0.3f, 0.3f, 1};
        SceneObject* t = Make("Table");
        t->GetTransform().SetPosition({0, -0.1f, 0});
        t->GetTransform().SetLocalScale({6, 0.2f, 8});
        table = t->AddComponent<MeshRenderer>();
        SceneObject* c = Make("Cube");
        c->GetTransform().SetPosition({0, 2, 0});
        c->GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
        cube = c->AddComponent<MeshRenderer>();
        cube->color = Color::Red();
    }
    // The table where the cube's shadow falls (2 × tan 30° towards +z), and a lit spot as far
    // the other way.
    Pixel Shadowed(const Picture& pic) { return pic.At(camera->WorldToScreenPoint({0, 0, 1.15f})); }
    Pixel Lit(const Picture& pic) { return pic.At(camera->WorldToScreenPoint({0, 0, -1.15f})); }

    Camera* camera = nullptr;
    Light* light = nullptr;
    MeshRenderer* table = nullptr;
    MeshRenderer* cube = nullptr;
};

TEST_P(ShadowsAndPost, ACubeShadowsTheTableOnlyWhenItCastsTheLightShadowsAndTheTableReceives) {
    ASSERT_TRUE(GetRenderer().HasWindow());
    EXPECT_EQ(GetRenderer().ApiVersion().find("OpenGL ES") != std::string::npos, GetParam())
        << GetRenderer().ApiVersion();
    Build();
    struct Case {
        const char* what;
        bool casts, lightShadows, receives, shadow;
    };
    for (const Case& c :
         {Case{"defaults", true, true, true, true}, Case{"cast off", false, true, true, false},
          Case{"light without shadows", true, false, true, false},
          Case{"table receives none", true, true, false, false}}) {
        SCOPED_TRACE(c.what);
        cube->castShadows = c.casts;
        light->shadows = c.lightShadows;
        table->receiveShadows = c.receives;
        Frame();
        Picture pic = Shot(c.what);
        const Pixel shadowed = Shadowed(pic), lit = Lit(pic);
        EXPECT_GT(Brightness(lit), 500) << lit;
        if (c.shadow) {
            EXPECT_LT(Brightness(shadowed), Brightness(lit) * 0.7) << shadowed << " beside " << lit;
            EXPECT_GT(Brightness(shadowed), 100) << "a shadow keeps the ambient light: " << shadowed;
        } else {
            EXPECT_NEAR(Brightness(shadowed), Brightness(lit), 6) << shadowed << " beside " << lit;
        }
    }
}

// The finishing pass grades the 3D picture and darkens its corners; the interface drawn over it
// stays as it is, and a disabled layer leaves the picture as drawn.
TEST_P(ShadowsAndPost, AFinishingPassChangesThePictureButNotTheInterface) {
    Build();
    GetRenderer().AddOverlay([](Renderer& r) {
        Color g = Color::Green();
        r.DrawTriangles2D({{{0, 0}, {}, g}, {{20, 0}, {}, g}, {{20, 20}, {}, g}});
    });
    Frame();
    const Picture plain = Shot("plain");
    auto* layer = camera->GameObject().AddComponent<PostProcessLayer>();
    layer->saturation = 0;
    layer->vignette = 1;
    Frame();
    const Picture graded = Shot("graded");
    const Vector3 cubeAt = camera->WorldToScreenPoint({0, 2, 0});
    const Pixel red = plain.At(cubeAt), grey = graded.At(cubeAt);
    EXPECT_GT(red.r, red.g + 100) << red;
    EXPECT_NEAR(grey.r, grey.g, 3) << "no saturation left: " << grey;
    EXPECT_LT(Brightness(graded.At(kWidth - 2, kHeight - 2)),
              Brightness(plain.At(kWidth - 2, kHeight - 2)) / 2)
        << "the vignette darkens the corners";
    EXPECT_EQ(Brightness(graded.At(5, 2)), Brightness(plain.At(5, 2))) << "the interface is not graded";

    layer->SetEnabled(false);
    Frame();
    const Picture off = Shot("off");
    EXPECT_EQ(Brightness(off.At(cubeAt)), Brightness(red));
    EXPECT_EQ(Brightness(off.At(kWidth - 2, kHeight - 2)), Brightness(plain.At(kWidth - 2, kHeight - 2)));
}

INSTANTIATE_TEST_SUITE_P(Drawing, ShadowsAndPost, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "GL"; });

}  // namespace
}  // namespace Engine::Testing
