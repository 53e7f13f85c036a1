#include <gtest/gtest.h>

#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/effects/FXCamera.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

constexpr int kEffectLayer = 8;

class CameraPixels : public RenderingTest {
protected:
    SceneObject* Box(Vector3 at, Color color, int layer = 0) {
        SceneObject* box = Make("Box");
        box->GetTransform().SetPosition(at);
        box->SetLayer(layer);
        auto* mr = box->AddComponent<MeshRenderer>();
        mr->color = color;
        mr->unlit = true;
        return box;
    }
};

// The effect (a red box on the effect layer, far below the level) is drawn only by the effect
// camera, into its texture, and reaches the screen through the interface image of its kind while
// the kind is on.
TEST_F(CameraPixels, AnEffectShowsThroughItsInterfaceImageOnlyWhileItIsOn) {
    Camera* main = MakeCamera({0, 0, -5}, Color::Blue(), 2, "Main");
    main->cullingMask = ~(1 << kEffectLayer);
    auto texture = std::make_unique<RenderTexture>(64, 64);
    Camera* fxCam = MakeCamera({0, -50, -5}, Color(0, 0, 0, 0), 1, "FX Camera");
    fxCam->cullingMask = 1 << kEffectLayer;
    fxCam->targetTexture = texture.get();
    auto* fx = fxCam->GameObject().AddComponent<Zub::FXCamera>();
    auto kind = std::make_unique<Zub::FXRenderTextureType>();
    kind->lifetime = 0.5f;
    SceneObject* effect = Box({0, -50, 0}, Color::Red(), kEffectLayer);
    effect->GetTransform().SetParent(&fxCam->GetTransform(), true);
    effect->AddComponent<Zub::FXRenderTextureParticle>()->type = kind.get();
    // The same effect in front of the main camera is not drawn by it.
    Box({0, 1.5f, 0}, Color::Red(), kEffectLayer)->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});

    SceneObject* canvas = CreateRectObject(scene(), "Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* shown = CreateRectObject(scene(), "Effect Image", canvas);
    auto* rt = static_cast<RectTransform*>(&shown->GetTransform());
    rt->SetAnchors({0, 0}, {1, 0.5f});
    rt->SetSizeDelta({0, 0});
    shown->AddComponent<RawImage>();
    shown->AddComponent<Zub::FXRenderTexture>()->type = kind.get();
    Frame();

    Picture before = Shot("before");
    EXPECT_EQ(before.Count(0, 0, kWidth, kHeight / 2, IsRed), 0) << "the effect is off";
    EXPECT_EQ(before.Count(IsRed), 0) << "the main camera never draws the effect layer";

    fx->PlayFX(kind.get());
    Frame();
    Picture on = Shot("on");
    EXPECT_TRUE(IsRed(on.At(kWidth / 2, kHeight / 4))) << on.At(kWidth / 2, kHeight / 4);
    // The texture's empty parts are see-through: the level shows around the effect.
    EXPECT_TRUE(IsBlue(on.At(4, 4))) << on.At(4, 4);
    EXPECT_TRUE(IsBlue(on.At(kWidth / 2, kHeight * 3 / 4))) << on.At(kWidth / 2, kHeight * 3 / 4);

    Frames(40, 0.02f);
    Picture after = Shot("after");
    EXPECT_EQ(after.Count(IsRed), 0) << "switched off after the kind's lifetime";
}

// One virtual camera frames a red box, the other a green one; the real camera blends across.
TEST_F(CameraPixels, TheCameraShowsTheNewViewOnceItsBlendIsOver) {
    Camera* main = MakeCamera({0, 0, -5}, Color::Blue(), 0, "Main");
    auto* brain = main->GameObject().AddComponent<CameraBrain>();
    brain->blendTime = 0.5f;
    SceneObject* red = Box({-20, 0, 0}, Color::Red());
    SceneObject* green = Box({20, 0, 0}, Color::Green());
    auto vcam = [&](SceneObject* target, int priority) {
        auto* v = Make("Vcam")->AddComponent<VirtualCamera>();
        v->follow = &target->GetTransform();
        v->framing.cameraDistance = 3;
        v->priority = priority;
        return v;
    };
    vcam(red, 10);
    VirtualCamera* toGreen = vcam(green, 0);
    Frame();
    EXPECT_TRUE(IsRed(Shot("red").At(kWidth / 2, kHeight / 2)));

    toGreen->SetPriority(20);
    Frames(3, 0.05f);
    Picture mid = Shot("mid");
    EXPECT_FALSE(IsGreen(mid.At(kWidth / 2, kHeight / 2))) << "still on the way";
    Frames(10, 0.05f);
    Picture done = Shot("green");
    EXPECT_TRUE(IsGreen(done.At(kWidth / 2, kHeight / 2))) << done.At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(done.Count(IsRed), 0);
}

}  // namespace
}  // namespace Engine::Testing
