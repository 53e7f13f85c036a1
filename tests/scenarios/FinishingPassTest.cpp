#include <gtest/gtest.h>

#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "src/tools/FPSBooster.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

int Brightness(Pixel p) { return p.r + p.g + p.b; }

// A white floor seen from above with a vignette on the camera, a cube whose shadow the slanting
// light throws beside it, and a frame booster; through desktop GL or OpenGL ES (the parameter).
class BoostedFrame : public RenderingTest, public ::testing::WithParamInterface<bool> {
protected:
    void Configure(ApplicationOptions& o) override {
        RenderingTest::Configure(o);
        o.openGlEs = GetParam();
    }
};

TEST_P(BoostedFrame, TheBoosterSwitchesTheFinishingPassAndTheShadowsOff) {
    Camera* camera = MakeCamera({0, 10, 0}, Color(0.2f, 0.4f, 0.9f, 1), 3);
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    camera->GameObject().AddComponent<PostProcessLayer>()->vignette = 1;
    SceneObject* light = Make("Light");
    light->GetTransform().SetEulerAngles({60, 0, 0});
    light->AddComponent<Light>();
    SceneObject* floor = Make("Floor");
    floor->GetTransform().SetLocalScale({6, 0.2f, 8});
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<MeshRenderer>();
    SceneObject* cube = Make("Cube");
    cube->GetTransform().SetPosition({0, 2, 0});
    cube->GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
    cube->AddComponent<MeshRenderer>();
    auto* booster = Make("Booster")->AddComponent<Zub::Utilities::FPSBooster>();

    const Vector3 shadowAt = camera->WorldToScreenPoint({0, 0, 1.15f});
    const Vector3 litAt = camera->WorldToScreenPoint({0, 0, -1.15f});
    Frame();
    Picture on = Shot("on");
    EXPECT_LT(Brightness(on.At(1, 1)), 60) << "the vignette darkens the corners: " << on.At(1, 1);
    EXPECT_LT(Brightness(on.At(shadowAt)), Brightness(on.At(litAt)) * 0.7) << "the cube's shadow";

    booster->_pp = false;
    booster->_shadows = false;
    booster->Apply();
    Frame();
    Picture off = Shot("off");
    EXPECT_GT(Brightness(off.At(1, 1)), 500) << "the floor's corner as drawn: " << off.At(1, 1);
    EXPECT_NEAR(Brightness(off.At(shadowAt)), Brightness(off.At(litAt)), 6) << "no shadow";
}

INSTANTIATE_TEST_SUITE_P(Drawing, BoostedFrame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "GL"; });

}  // namespace
}  // namespace Engine::Testing
