/*
 * Checks render textures in two settings. With real drawing, one camera films a box into a
 * texture, a raw image on a canvas shows that texture on half of the screen, and pixels are read
 * on both halves. Without a window, the same kinds of components are created and stepped, and the
 * renderer has to answer requests for textures and screenshots with empty results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/BlendShapeMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

// The alpha of the filming camera's background decides whether the raw image hides what lies
// behind it.
struct BackgroundCase {
    const char* name;
    float backgroundAlpha;
    bool textureBackgroundShows;  // or the screen behind the raw image
};
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class RenderTextures : public RenderingTest, public ::testing::WithParamInterface<BackgroundCase> {};

// A camera far to the side films a red box into a texture; the left half of the screen shows
// the texture through a raw image, the right half what the main camera sees (only sky).
TEST_P(RenderTextures, ShowWhatTheirCameraDrewThroughARawImage) {
    const BackgroundCase& c = GetParam();
    // The test owns the texture; the camera and the raw image receive a bare pointer, so it must
    // stay alive while frames are drawn.
    auto texture = std::make_unique<RenderTexture>(64, 64);
    // With a half-height of 2 on a 120 by 160 screen this camera sees x from -1.5 to 1.5, so the
    // box at x = 10 can reach the screen only through the texture.
    MakeCamera({0, 0, -5}, Color::Blue(), 2, "Main");
    // The background stays green even at alpha 0, so a raw image that ignored alpha would show
    // green and fail the second case.
    Camera* filming = MakeCamera({10, 0, -5}, Color(0, 1, 0, c.backgroundAlpha), 1, "Filming");
    filming->targetTexture = texture.get();
    filming->depth = 5;  // drawing into a texture, its depth does not put it over the screen
    SceneObject* box = Make("box");
    box->GetTransform().SetPosition({10, 0, 0});
    auto* mr = box->AddComponent<MeshRenderer>();
    mr->color = Color::Red();
    mr->unlit = true;

    SceneObject* root = CreateRectObject(scene(), "Canvas");
    root->AddComponent<Canvas>();
    SceneObject* shown = CreateRectObject(scene(), "Shown", root);
    // The cast is unchecked and relies on CreateRectObject giving the object a RectTransform.
    auto* rt = static_cast<RectTransform*>(&shown->GetTransform());
    // With a size delta of zero the rectangle equals its anchors: pixels 0 to 60 across and the
    // full height of 160.
    rt->SetAnchors({0, 0}, {0.5f, 1});
    rt->SetSizeDelta({0, 0});
    shown->AddComponent<RawImage>()->SetTexture(texture.get());
    Frame();
    Picture pic = Shot();

    // The samples are the centre of the raw image, a point near its top edge where just the
    // texture's background lies, and the centre of the uncovered right half.
    Pixel middle = pic.At(30, 80), top = pic.At(30, 150), screen = pic.At(90, 80);
    EXPECT_GT(middle.r, 200) << "the box, in the middle of the texture: " << middle;
    EXPECT_LT(middle.g, 40) << middle;
    if (c.textureBackgroundShows) {
        EXPECT_GT(top.g, 200) << top;
        EXPECT_LT(top.b, 40) << top;
    } else {
        // At alpha 0 the main camera's blue comes through the raw image.
        EXPECT_GT(top.b, 200) << top;
        EXPECT_LT(top.g, 40) << top;
    }
    EXPECT_GT(screen.b, 200) << "the texture's camera stays off the screen: " << screen;
    // The sum is limited so that neither the red box nor the green background can tint this half.
    EXPECT_LT(screen.r + screen.g, 40) << screen;
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTextures,
                         ::testing::Values(BackgroundCase{"opaqueBackground", 1, true},
                                           BackgroundCase{"clearBackground", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Headless: everything is kept and stepped, nothing is drawn, no GPU object is made.
class HeadlessRendering : public EngineTest {};

// The fixture derives from EngineTest directly, because RenderingTest switches headless mode off.
TEST_F(HeadlessRendering, KeepsTheSceneButDrawsNothing) {
    auto texture = std::make_unique<RenderTexture>(32, 32);
    auto sprite = std::make_unique<Sprite>();
    sprite->texture = "Art/missing.png";
    Make("Camera")->AddComponent<Camera>()->targetTexture = texture.get();
    Make("Sprite")->AddComponent<SpriteRenderer>()->sprite = sprite.get();
    Make("Sparks")->AddComponent<ParticleSystem>()->Emit(5);
    Make("Label")->AddComponent<WorldText>()->text = "hello";
    auto* face = Make("Face")->AddComponent<BlendShapeMesh>();
    face->blendShapes = {"Angry", "Neutral", "Sad"};
    face->SetBlendShapeWeight(0, 100);
    // Steps all the components above, so one that needed a window or GPU object while being
    // updated would fail here.
    Frames(3);

    Renderer& renderer = app->Get<Renderer>();
    EXPECT_FALSE(renderer.HasWindow());
    // An id of 0 stands for no texture, and callers in a headless run must be ready to get it.
    EXPECT_EQ(renderer.RenderTextureId(*texture), 0u);
    EXPECT_EQ(renderer.TextTexture("hello", 20).id, 0u);
    EXPECT_EQ(renderer.ImageTexture(AssetsDir() / "Art/missing.png").id, 0u);
    std::string error;
    // Failure is told by the return value together with a filled error text, so a caller can print
    // the reason.
    EXPECT_FALSE(renderer.SaveScreenshot(AssetsDir() / "shot.png", &error));
    EXPECT_FALSE(error.empty());
    // The simulation still holds the five emitted particles after three frames, so stepping goes
    // on without drawing and neither adds nor loses any here.
    EXPECT_EQ(scene().FindFirst<ParticleSystem>()->ParticleCount(), 5);
}

}  // namespace
}  // namespace Engine::Testing
