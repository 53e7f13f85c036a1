/*
 * Checks that layouts and component settings survive when objects come from a scene file or from a
 * copy instead of from calls in code. Load wraps a list of objects into a scene asset, names it in
 * the build list and loads it, and Find then fetches components by object name for the checks. The
 * copy test builds its card in code, moves it through the transform and compares the original with
 * the result of Instantiate.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RoundedImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class SceneData : public UiFixture {
protected:
    // The argument must be a complete JSON array, since it is pasted in as it is. Both files have
    // to be written before the load, which asks for the scene by its bare name, without folder or
    // extension. A second call would replace the first scene and the build list.
    Scene& Load(const std::string& objects) {
        WriteAsset("scenes/Main.json", "{\"objects\": " + objects + "}");
        WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
        return app->LoadSceneNow("Main");
    }
    // Gives null both when no object has the name and when the object lacks the component.
    template <class T>
    T* Find(Scene& s, const std::string& name) {
        SceneObject* o = s.FindObject(name, true);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// Children come before their parents in the file: layout must not depend on reading order.
TEST_F(SceneData, InterfacesAreAuthoredInSceneFiles) {
    // The scene refers to these two assets by path without the extension, so they are written
    // before it is loaded.
    WriteAsset(
        "Sprites/Coin.json",
        R"({"type": "Sprite", "texture": "Textures/coin.png", "size": [64, 32], "pixelsPerUnit": 32})");
    WriteAsset("Textures/Fx.json", R"({"type": "RenderTexture", "width": 256, "height": 128, "depth": 0})");
    Scene& s = Load(R"([
        {"id": "fill", "name": "Fill", "parent": "bar",
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                        {"type": "Image", "imageType": "Filled", "fillMethod": "Radial90", "fillOrigin": 2,
                         "fillAmount": 1.7, "fillClockwise": false, "color": "#ff000080",
                         "sprite": {"asset": "Sprites/Coin"}}]},
        {"id": "bar", "name": "Bar", "parent": "canvas",
         "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                         "anchoredPosition": [-20, -30], "sizeDelta": [200, 40]},
                        {"type": "Slider", "value": 7, "minValue": 0, "maxValue": 5, "wholeNumbers": true,
                         "direction": "RightToLeft", "fillRect": {"ref": "fill"}},
                        {"type": "RoundedImage", "cornerRadii": [1, 2, 3, 4], "raycastTarget": false}]},
        {"id": "canvas", "name": "Canvas",
         "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3, "referenceResolution": [270, 480]}]},
        {"name": "Label", "parent": "canvas",
         "components": [{"type": "RectTransform"}, {"type": "Text", "text": "12$", "fontSize": 30,
                         "alignment": "MiddleRight", "fontStyle": "Bold"}]},
        {"id": "fx", "name": "FxCamera", "tag": "MainCamera", "position": [0, 1, -5],
         "components": [{"type": "Camera", "fieldOfView": 40, "orthographic": true, "clearFlags": "SolidColor",
                         "targetTexture": {"asset": "Textures/Fx"}, "depthTexture": true}]},
        {"name": "Screen", "parent": "canvas",
         "components": [{"type": "RectTransform"}, {"type": "RawImage", "texture": {"asset": "Textures/Fx"},
                         "uvRect": [0, 0, 0.5, 1]}]},
        {"name": "Sign", "components": [{"type": "WorldText", "text": "HOLD!", "anchor": "LowerCenter"},
                                        {"type": "SpriteRenderer", "sprite": {"asset": "Sprites/Coin"}, "flipX": true}]}
    ])");

    // The canvas is scaled by 2 (a 540 x 960 screen for 270 x 480), the bar hangs from its
    // top-right corner and the fill stretches over the bar.
    auto* bar = Find<Slider>(s, "Bar");
    ASSERT_NE(bar, nullptr);
    // The cast relies on the object's transform being its RectTransform, which the scene file
    // lists among the bar's components.
    auto* barRect = static_cast<RectTransform*>(&bar->GetTransform());
    // Authored offsets and sizes count double on the screen: 20 and 30 from the corner become 40
    // and 60, and 200 x 40 becomes 400 x 80, so the bar starts at (100, 820).
    EXPECT_TRUE(Near(barRect->WorldRect(), {540 - 40 - 400, 960 - 60 - 80, 400, 80}));
    EXPECT_FLOAT_EQ(bar->Value(), 5);  // clamped once min and max were known
    EXPECT_TRUE(Near(Find<Image>(s, "Fill")->GetRectTransform()->AnchorMin(), {0, 0}));  // full, reversed
    EXPECT_FALSE(Find<RoundedImage>(s, "Bar")->raycastTarget);
    EXPECT_FLOAT_EQ(Find<RoundedImage>(s, "Bar")->CornerRadii().w, 4);

    auto* fill = Find<Image>(s, "Fill");
    EXPECT_EQ(fill->imageType, ImageType::Filled);
    EXPECT_EQ(fill->fillMethod, FillMethod::Radial90);
    EXPECT_EQ(fill->fillOrigin, 2);
    EXPECT_FALSE(fill->fillClockwise);
    // The file asks for 1.7, which is clamped to a full image.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    // The last two hex digits of the colour are the alpha, and 80 in hex is 128.
    EXPECT_NEAR(fill->color.a, 128 / 255.0f, 1e-6f);
    ASSERT_NE(fill->sprite.Get(), nullptr);
    // 64 x 32 pixels at 32 pixels per unit make 2 x 1 world units.
    EXPECT_TRUE(Near(fill->sprite->WorldSize(), {2, 1}));

    auto* label = Find<Text>(s, "Label");
    EXPECT_EQ(label->text, "12$");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(label->fontStyle, FontStyle::Bold);

    auto* cam = Find<Camera>(s, "FxCamera");
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    ASSERT_NE(cam->targetTexture.Get(), nullptr);
    // The width comes from the 256-pixel render texture, not from the 540-pixel screen.
    EXPECT_EQ(cam->PixelWidth(), 256);
    // Both components name the same asset and must end up with the same texture object, or the
    // image would not show what the camera draws.
    EXPECT_EQ(Find<RawImage>(s, "Screen")->GetTexture(), cam->targetTexture.Get());
    EXPECT_FLOAT_EQ(Find<RawImage>(s, "Screen")->uvRect.width, 0.5f);

    EXPECT_EQ(Find<WorldText>(s, "Sign")->anchor, TextAnchor::LowerCenter);
    EXPECT_TRUE(Find<SpriteRenderer>(s, "Sign")->flipX);
}

TEST_F(SceneData, CopiesKeepTheLayoutIncludingMovesMadeThroughTheTransform) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* card = MakeRect("Card", &canvas->GameObject(), {0, 0}, {100, 60}, {0, 0}, {0, 0});
    RectTransform* badge = MakeRect("Badge", &card->GameObject(), {-5, -5}, {20, 20}, {1, 1}, {1, 1}, {1, 1});
    // The card was made at (0, 0) and its anchors are the canvas's bottom-left corner, so this
    // move has to turn into an anchored position of (200, 300). A copy that took the value first
    // set would land in the corner.
    card->SetPosition({200, 300, 0});
    SceneObject* copy = Instantiate(card->GameObject(), &canvas->GameObject().GetTransform());
    auto* copyRect = static_cast<RectTransform*>(&copy->GetTransform());
    EXPECT_TRUE(Near(copyRect->WorldRect(), card->WorldRect()));
    EXPECT_TRUE(Near(copyRect->AnchoredPosition(), {200, 300}));
    auto* copyBadge = static_cast<RectTransform*>(copy->GetTransform().GetChild(0));
    // The card covers x 150..250 and y 270..330, so both badges should lie at (225, 305), 20 x 20.
    EXPECT_TRUE(Near(copyBadge->WorldRect(), badge->WorldRect()));
}

}  // namespace
