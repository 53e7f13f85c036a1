/*
 * Draws a face mask offscreen and checks by pixel colour where brows, eyes and mouth appear.
 * MakeFace sets up a camera and a BlendShapeMesh, Frame draws them, Shot reads the picture back,
 * and AtFace turns a point on the face into a pixel. One table compares expressions at chosen
 * points, another checks which meshes, view sides and shape names give features at all. A test
 * between them changes a weight from one frame to the next. The colour thresholds work because
 * skin, sky and features differ clearly in the red channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/BlendShapeMesh.h"
#include "engine/render/FaceFeatures.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

// Red is full here, so a red value above 200 means skin.
constexpr Color kSkin{1, 0.8f, 0.6f, 1};
// Red comes out near 77, above the limit of 60 in IsDark and far below 200, so the sky passes
// neither as a feature nor as skin.
constexpr Color kSky{0.3f, 0.5f, 0.8f, 1};

// A unit face mask filling the picture: face point (x, y) lands on pixel (60 + 160x, 80 + 160y).
class FaceDrawing : public RenderingTest {
protected:
    // Weights match the shapes by index, in percent. An empty weight list leaves the face neutral.
    BlendShapeMesh* MakeFace(std::vector<std::string> shapes, std::vector<float> weights,
                             PrimitiveType mesh = PrimitiveType::Sphere) {
        // A half-height of 0.5 makes the picture one unit high, and at 160 pixels high this gives
        // the factor of 160 in AtFace. The width of 120 pixels then shows 0.75 units, with the
        // face centre at pixel (60, 80).
        MakeCamera({0, 0, -3}, kSky, 0.5f);
        auto* face = Make("mask")->AddComponent<BlendShapeMesh>();
        face->mesh = mesh;
        face->color = kSkin;
        // Lighting would shade the skin and upset the fixed colour limits.
        face->unlit = true;
        face->blendShapes = std::move(shapes);
        face->SetWeights(weights);
        return face;
    }
    // The right brow point (0.09, 0.17) becomes (74.4, 107.2) and is cut to pixel (74, 107).
    static Pixel AtFace(const Picture& pic, Vector2 p) {
        return pic.At(static_cast<int>(60 + 160 * p.x), static_cast<int>(80 + 160 * p.y));
    }
    static int DarkPixels(const Picture& pic) { return pic.Count(IsDark); }
};

const std::vector<std::string> kGameShapes = {"Angry", "Neutral", "Sad"};

// The name becomes part of the test name, so it must be unique in its table and hold only letters,
// digits or underscores.
struct ExpressionCase {
    const char* name;
    std::vector<std::string> shapes;
    std::vector<float> weights;
    // Face points that must be dark (a feature) and skin (no feature).
    std::vector<Vector2> marked, bare;
};
// GoogleTest finds this by argument type and prints the case name on failure instead of the raw
// bytes of the struct.
void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << c.name; }

class Expressions : public FaceDrawing, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(Expressions, DrawTheirFeaturesOnTheFront) {
    // The points follow the weights linearly. At x = 0.09 the brow lies at y = 0.17 when neutral
    // and 0.124 at full Angry, so weight 50 puts it at 0.147; full Sad lifts it to 0.216, and half
    // of that gives 0.193. When a shape's geometry moves, the marked and bare points in the table
    // must move with it.
    const ExpressionCase& c = GetParam();
    MakeFace(c.shapes, c.weights);
    Frame();
    Picture pic = Shot();
    for (Vector2 p : c.marked)
        EXPECT_TRUE(IsDark(AtFace(pic, p))) << "(" << p.x << ", " << p.y << ") " << AtFace(pic, p);
    for (Vector2 p : c.bare) {
        Pixel px = AtFace(pic, p);
        // Asking for bright red is stricter than asking for not dark, as a point that missed the
        // mask and hit the sky would fail too.
        EXPECT_GT(px.r, 200) << "(" << p.x << ", " << p.y << ") " << px;
    }
}

// Brows and mouth are strokes 0.04 thick; every point lies clear of the nearest edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expressions,
    ::testing::Values(
        ExpressionCase{
            "neutral",
            kGameShapes,
            {0, 0, 0},
            {{-0.09f, 0.17f}, {0.09f, 0.17f}, {-0.13f, 0.05f}, {0.13f, 0.05f}, {0, -0.17f}, {0.1f, -0.17f}},
            {{0.09f, 0.124f}, {0.09f, 0.216f}, {0, -0.21f}, {0, 0.05f}}},
        // Brows slant down to the nose, the mouth turns down at its corners.
        ExpressionCase{"angry",
                       kGameShapes,
                       {100, 0, 0},
                       {{-0.09f, 0.124f}, {0.09f, 0.124f}, {-0.13f, 0.05f}, {0.13f, 0.05f}, {0.1f, -0.215f}},
                       {{0.09f, 0.17f}, {-0.09f, 0.17f}, {0.1f, -0.17f}}},
        ExpressionCase{
            "angryByAnyCase", {"angry"}, {100}, {{-0.09f, 0.124f}, {0.1f, -0.215f}}, {{0.09f, 0.17f}}},
        ExpressionCase{"halfAngry",
                       kGameShapes,
                       {50, 0, 0},
                       {{0.09f, 0.147f}, {-0.09f, 0.147f}},
                       {{0.09f, 0.19f}, {0.09f, 0.105f}}},
        // Brows rise in the middle, the mouth droops.
        ExpressionCase{"sad",
                       kGameShapes,
                       {0, 0, 100},
                       {{-0.09f, 0.216f}, {0.09f, 0.216f}, {-0.13f, 0.05f}, {0.1f, -0.2f}, {-0.1f, -0.2f}},
                       {{0.09f, 0.17f}, {0.1f, -0.17f}}},
        ExpressionCase{"smile",
                       {"Smile"},
                       {100},
                       {{-0.09f, 0.19f}, {0, -0.2f}, {0.12f, -0.155f}, {-0.12f, -0.155f}},
                       {{0, -0.17f}, {0.09f, 0.124f}}},
        // A neutral shape adds nothing to the others.
        ExpressionCase{"sadAgainstNeutral",
                       {"Sad", "Neutral"},
                       {50, 100},
                       {{0.09f, 0.193f}},
                       {{0.09f, 0.225f}, {0.09f, 0.16f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceDrawing, AWeightSetBetweenFramesShowsInTheNextOne) {
    BlendShapeMesh* face = MakeFace(kGameShapes, {});
    Frame();
    // Both pictures come from the same test, so the labels keep their files apart when shots are
    // kept.
    Picture neutral = Shot("neutral");
    face->SetBlendShapeWeight(0, 100);
    Frame();
    Picture angry = Shot("angry");
    // This point is on the brow at full Angry but below the lower edge of the neutral one, which
    // lies near 0.15.
    EXPECT_FALSE(IsDark(AtFace(neutral, {0.09f, 0.124f})));
    EXPECT_TRUE(IsDark(AtFace(angry, {0.09f, 0.124f})));
    // Counts pixels that turned dark as well as those that stopped being dark, out of 19,200 in
    // the picture.
    int changed = 0;
    for (int y = 0; y < neutral.height; ++y)
        for (int x = 0; x < neutral.width; ++x) changed += IsDark(neutral.At(x, y)) != IsDark(angry.At(x, y));
    EXPECT_GT(changed, 150) << "brows, eyes and mouth all move";
}

struct MaskCase {
    const char* name;
    PrimitiveType mesh;
    std::vector<std::string> shapes;
    bool fromBehind;
    bool showsFeatures;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class Masks : public FaceDrawing, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(Masks, ShowFeaturesOnlyOnTheFrontOfAFace) {
    const MaskCase& c = GetParam();
    MakeFace(c.shapes, {}, c.mesh);
    // The camera moves to the other side of the mask and then turns back towards it; the position
    // comes first because LookAt aims from where the camera stands.
    if (c.fromBehind) {
        Camera* cam = scene().FindFirst<Camera>();
        cam->GetTransform().SetPosition({0, 0, 3});
        cam->GetTransform().LookAt({0, 0, 0});
    }
    Frame();
    Picture pic = Shot();
    if (c.showsFeatures) {
        // These are the two eyes and the middle of the mouth in the neutral expression, since no
        // weights were given.
        for (Vector2 p : {Vector2{-0.13f, 0.05f}, Vector2{0.13f, 0.05f}, Vector2{0, -0.17f}})
            EXPECT_TRUE(IsDark(AtFace(pic, p))) << "(" << p.x << ", " << p.y << ") " << AtFace(pic, p);
    } else {
        // Neither skin nor sky counts as dark, so the whole picture can be searched and one stray
        // feature pixel is enough to fail.
        EXPECT_EQ(DarkPixels(pic), 0);
        // Without this, a picture in which the mask was not drawn would pass as well.
        EXPECT_GT(AtFace(pic, {0, 0}).r, 200) << "the mask itself still shows";
    }
}

// The last two cases look from the front and still expect a bare mask: features depend on the
// shape names, not on the mesh or the component alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Masks,
    ::testing::Values(MaskCase{"sphere", PrimitiveType::Sphere, kGameShapes, false, true},
                      MaskCase{"quad", PrimitiveType::Quad, kGameShapes, false, true},
                      MaskCase{"box", PrimitiveType::Box, kGameShapes, false, true},
                      MaskCase{"capsule", PrimitiveType::Capsule, kGameShapes, false, true},
                      MaskCase{"cylinder", PrimitiveType::Cylinder, kGameShapes, false, true},
                      MaskCase{"sphereFromBehind", PrimitiveType::Sphere, kGameShapes, true, false},
                      MaskCase{"quadFromBehind", PrimitiveType::Quad, kGameShapes, true, false},
                      MaskCase{"otherShapes", PrimitiveType::Sphere, {"Blink", "MouthOpen"}, false, false},
                      MaskCase{"noShapes", PrimitiveType::Sphere, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Engine::Testing
