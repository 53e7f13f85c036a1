/*
 * Checks how sprites, particles, lines, world-space text and world-space canvases are coloured,
 * layered and hidden, by drawing tiny scenes and reading pixels back. The fixture creates sprites
 * and materials and keeps them alive, while components are handed plain pointers to them. A test
 * makes a camera, places its objects, runs Frame() and then reads the picture from Shot(). Tests
 * with the orthographic camera sample pixels worked out from the fixture's mapping; the others ask
 * the camera's WorldToScreenPoint.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace Engine::Testing {
namespace {

constexpr Color kBlack{0, 0, 0, 1};

// An orthographic view 4 units high: world (x, y) lands on pixel (60 + 40x, 80 + 40y).
class SeeThroughDrawing : public RenderingTest {
protected:
    // The last argument is half the view's height in units, so 2 gives the 4 units that the pixel
    // mapping rests on.
    Camera* OrthoCamera(Color background = kBlack) { return MakeCamera({0, 0, -5}, background, 2); }

    // Takes the size in world units and turns it into sprite pixels at 50 per unit: {2, 2} becomes
    // 100 x 100 pixels, which is 2 x 2 units again. The size therefore does not depend on the
    // resolution of the texture file. The fixture keeps ownership of the result.
    Sprite* NewSprite(const std::string& texture, Vector2 worldSize) {
        auto s = std::make_unique<Sprite>();
        s->texture = texture;
        s->size = worldSize * 50;
        s->pixelsPerUnit = 50;
        sprites_.push_back(std::move(s));
        return sprites_.back().get();
    }
    // Returns the renderer rather than the object, so a caller can go on to set what has no
    // parameter here, such as flipX.
    SpriteRenderer* PlaceSprite(Sprite* sprite, Vector3 at, Color color = Color::White(), int order = 0) {
        SceneObject* o = Make("sprite");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->color = color;
        r->sortingOrder = order;
        return r;
    }
    Material* NewMaterial(Color color, const std::string& shader) {
        auto m = std::make_unique<Material>();
        m->color = color;
        m->shader = shader;
        materials_.push_back(std::move(m));
        return materials_.back().get();
    }

    // Holding each sprite through a unique_ptr keeps its address fixed when the vector grows, so
    // pointers given out earlier stay valid. The materials below rely on the same thing.
    std::vector<std::unique_ptr<Sprite>> sprites_;
    std::vector<std::unique_ptr<Material>> materials_;
};

struct SpriteCase {
    const char* name;
    bool flipX, flipY;
    Color tint;
    Pixel expected;  // at the sprite's lower-left quarter
};
// GoogleTest finds this overload by argument lookup and prints a case by its name instead of
// dumping its bytes.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SpritePictures : public SeeThroughDrawing, public ::testing::WithParamInterface<SpriteCase> {};

// The picture: red lower left, blue lower right, green upper left, white upper right.
TEST_P(SpritePictures, ShowTheirTextureFlippedAndTinted) {
    const SpriteCase& c = GetParam();
    // Four bytes per pixel in the order red, green, blue, alpha, with the top row first. The
    // lower-left pixel is thus the first one of the second row.
    WritePicture("Art/quarters.png", 2, 2,
                 {0, 255, 0, 255, 255, 255, 255, 255,  // top row
                  255, 0, 0, 255, 0, 0, 255, 255});
    OrthoCamera();
    // The scene holds a single SpriteRenderer, so the FindFirst on the next line reaches the one
    // placed here.
    PlaceSprite(NewSprite("Art/quarters.png", {2, 2}), {0, 0, 0}, c.tint)->flipX = c.flipX;
    scene().FindFirst<SpriteRenderer>()->flipY = c.flipY;
    Frame();
    Picture pic = Shot();
    // The sprite covers pixels 20 to 100 across and 40 to 120 up, so (40, 60) is the middle of its
    // lower-left quarter, well away from the borders between colours.
    Pixel p = pic.At(40, 60);  // world (-0.5, -0.5)
    EXPECT_NEAR(p.r, c.expected.r, 12) << p;
    EXPECT_NEAR(p.g, c.expected.g, 12) << p;
    EXPECT_NEAR(p.b, c.expected.b, 12) << p;
    // Pixel 10 is world x = -1.25, a quarter unit beyond the sprite's left edge at -1.
    EXPECT_TRUE(IsDark(pic.At(10, 80))) << "outside the sprite";
}

// The flips decide which quarter lands on the sampled pixel: flipping both ways brings the white
// upper right there, and a tint of (0, 1, 0.5) turns that white into (0, 255, 128). At half alpha
// over the black background, red comes to 255 x 0.5, or about 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePictures,
    ::testing::Values(SpriteCase{"plain", false, false, Color::White(), {255, 0, 0}},
                      SpriteCase{"flipX", true, false, Color::White(), {0, 0, 255}},
                      SpriteCase{"flipY", false, true, Color::White(), {0, 255, 0}},
                      SpriteCase{"flipBoth", true, true, Color::White(), {255, 255, 255}},
                      SpriteCase{"halfFaded", false, false, Color(1, 1, 1, 0.5f), {128, 0, 0}},
                      SpriteCase{"tinted", true, true, Color(0, 1, 0.5f, 1), {0, 255, 128}}),
    [](const auto& info) { return std::string(info.param.name); });

// The near sprite is red and the far one blue, so the colour where they overlap tells which was
// drawn last.
struct OrderCase {
    const char* name;
    int nearOrder, farOrder;
    bool nearOnTop;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SpriteOrder : public SeeThroughDrawing, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpriteOrder, HigherOrdersDrawOverLowerOnesAndTheNearerWinsATie) {
    const OrderCase& c = GetParam();
    OrthoCamera();
    Sprite* plain = NewSprite("", {2, 2});
    // The camera stands at z = -5, so z = 0 is nearer than z = 2. The near sprite is placed first,
    // which means that drawing in order of creation would put the far one on top and fail the tie.
    PlaceSprite(plain, {0, 0, 0}, Color::Red(), c.nearOrder);
    PlaceSprite(plain, {0.5f, 0, 2}, Color::Blue(), c.farOrder);
    Frame();
    Picture pic = Shot();
    // The near sprite covers pixels 20 to 100 across and the far one, half a unit to the right, 40
    // to 120. Pixel 70 lies in both.
    Pixel overlap = pic.At(70, 80);
    EXPECT_EQ(overlap.r > 200, c.nearOnTop) << overlap;
    EXPECT_EQ(overlap.b > 200, !c.nearOnTop) << overlap;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder,
                         ::testing::Values(OrderCase{"sameOrder", 0, 0, true},
                                           OrderCase{"nearHigher", 1, 0, true},
                                           OrderCase{"farHigher", 0, 1, false},
                                           OrderCase{"negativeOrders", -1, -2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two separate pairs of box and sprite, centred on pixels 30 and 90 across. The boxes stand at z =
// 0, so the sprite at z = 1 must lose to its box and the one at z = -1 must cover it.
TEST_F(SeeThroughDrawing, SpritesAreHiddenByMeshesInFrontAndCoverMeshesBehind) {
    OrthoCamera();
    Sprite* plain = NewSprite("", {1, 1});
    PlaceSprite(plain, {-0.75f, 0, 1}, Color::Green());  // behind its box
    PlaceSprite(plain, {0.75f, 0, -1}, Color::Green());  // in front of its box
    for (float x : {-0.75f, 0.75f}) {
        SceneObject* box = Make("box");
        box->GetTransform().SetPosition({x, 0, 0});
        auto* mr = box->AddComponent<MeshRenderer>();
        mr->color = Color::Red();
        mr->unlit = true;
    }
    Frame();
    Picture pic = Shot();
    EXPECT_GT(pic.At(30, 80).r, 200) << pic.At(30, 80);
    EXPECT_GT(pic.At(90, 80).g, 200) << pic.At(90, 80);
    EXPECT_LT(pic.At(90, 80).r, 40) << pic.At(90, 80);
}

struct ParticleCase {
    const char* name;
    const char* shader;
    bool fromTheSide;
    int blueAtCentre;  // the background's blue is 102
};
void PrintTo(const ParticleCase& c, std::ostream* os) { *os << c.name; }

class ParticlePictures : public SeeThroughDrawing, public ::testing::WithParamInterface<ParticleCase> {};

TEST_P(ParticlePictures, ShowAsDiscsFacingTheCameraInMaterialTimesParticleColour) {
    const ParticleCase& c = GetParam();
    // The blue background makes the two blend modes distinguishable: opaque alpha blending
    // replaces it, while adding leaves its 0.4 x 255 = 102 in place.
    Camera* cam = MakeCamera({0, 0, -5}, Color(0, 0, 0.4f, 1));
    // Seen from along the x axis, a disc that kept lying in the xy plane would be edge on and
    // almost vanish. The checks below pass from here only if the particles turn towards the
    // camera.
    if (c.fromTheSide) {
        cam->GetTransform().SetPosition({-5, 0, 0});
        cam->GetTransform().LookAt({0, 0, 0});
    }
    SceneObject* o = Make("sparks");
    auto* ps = o->AddComponent<ParticleSystem>();
    // With no emission rate, speed or spawn radius, the two particles from Emit stay exactly at
    // the origin, and a lifetime of 10 seconds keeps them there for the frame that is drawn.
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = 1;
    ps->startLifetime = 10;
    ps->startColor = Color(0, 1, 1, 1);
    // Yellow (1, 1, 0) times the particles' cyan (0, 1, 1) leaves pure green. Using just one of
    // the two colours would show up as red or blue at the centre.
    ps->material = NewMaterial(Color(1, 1, 0, 1), c.shader);
    ps->Emit(2);
    Frame();
    Picture pic = Shot();
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    Pixel p = pic.At(centre);
    EXPECT_LT(p.r, 30) << p;
    EXPECT_GT(p.g, 230) << p;
    EXPECT_NEAR(p.b, c.blueAtCentre, 15) << p;
    // A disc a unit across: a quarter from its centre is inside, 0.9 away the background.
    Vector3 away = cam->WorldToScreenPoint(cam->GetTransform().Up() * 0.9f);
    EXPECT_LT(pic.At(away).g, 30) << pic.At(away);
    // Up and Right are taken from the camera, so both offsets lie in the plane of the picture
    // whichever side it looks from.
    Vector3 inside = cam->WorldToScreenPoint(cam->GetTransform().Right() * 0.25f);
    EXPECT_GT(pic.At(inside).g, 200) << pic.At(inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticlePictures,
                         ::testing::Values(ParticleCase{"alphaBlended", "Particles/Alpha", false, 0},
                                           ParticleCase{"additive", "Particles/Additive", false, 102},
                                           ParticleCase{"seenFromTheSide", "Particles/Alpha", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeeThroughDrawing, LinesRunTheirWidthAndColourFromStartToEnd) {
    Camera* cam = MakeCamera({0, 0, -5}, kBlack);
    SceneObject* o = Make("line");
    auto* line = o->AddComponent<LineRenderer>();
    // The middle point gives the line two segments, so width and colour have to run over the whole
    // length rather than start again at each segment.
    line->SetPositions({{-1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}});
    // The points near the ends are 0.2 of the way into a 3 unit line, about 7 percent. The width
    // there is about 0.57 at the start and 0.13 at the end, so a point 0.2 above the axis is
    // inside the first half-width of 0.28 and outside the second of 0.07.
    line->startWidth = 0.6f;
    line->endWidth = 0.1f;
    line->startColor = Color::Red();
    line->endColor = Color::Blue();
    Frame();
    Picture pic = Shot();
    Pixel nearStart = pic.At(cam->WorldToScreenPoint({-1.3f, 0, 0}));
    Pixel nearEnd = pic.At(cam->WorldToScreenPoint({1.3f, 0, 0}));
    EXPECT_GT(nearStart.r, 180) << nearStart;
    EXPECT_LT(nearStart.b, 80) << nearStart;
    EXPECT_GT(nearEnd.b, 180) << nearEnd;
    EXPECT_LT(nearEnd.r, 80) << nearEnd;
    // Wide at the start, thin at the end.
    Pixel aboveStart = pic.At(cam->WorldToScreenPoint({-1.3f, 0.2f, 0}));
    Pixel aboveEnd = pic.At(cam->WorldToScreenPoint({1.3f, 0.2f, 0}));
    EXPECT_FALSE(IsDark(aboveStart)) << aboveStart;
    EXPECT_TRUE(IsDark(aboveEnd)) << aboveEnd;
    EXPECT_TRUE(IsDark(pic.At(cam->WorldToScreenPoint({0, 0.6f, 0}))));
}

TEST_F(SeeThroughDrawing, ALineGoingAwayFromTheCameraStillShowsItsWidth) {
    // The line runs along z, away from the viewer, and the camera looks down on it from a height
    // of 2. A strip spread in a fixed upright plane would be seen edge on here.
    Camera* cam = MakeCamera({0, 2, -5}, kBlack);
    cam->GetTransform().LookAt({0, 0, 2});
    auto* line = Make("line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, -2}, {0, 0, 6}});
    line->SetWidth(0.4f);
    line->SetColor(Color::Green());
    Frame();
    Picture pic = Shot();
    Pixel middle = pic.At(cam->WorldToScreenPoint({0, 0, 2}));
    EXPECT_GT(middle.g, 200) << middle;
    // Half the width is 0.2, so a point 0.5 to the side is clear of the line.
    Pixel aside = pic.At(cam->WorldToScreenPoint({0.5f, 0, 2}));
    EXPECT_TRUE(IsDark(aside)) << aside;
}

struct AnchorCase {
    const char* name;
    TextAnchor anchor;
    // Which quadrants around the label's position hold letters: lower left, lower right, upper left, upper
    // right.
    bool quadrants[4];
};
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class WorldLabels : public SeeThroughDrawing, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(WorldLabels, HangFromTheirAnchorInTheirColour) {
    const AnchorCase& c = GetParam();
    OrthoCamera();
    auto* label = Make("label")->AddComponent<WorldText>();
    label->text = "HHH";
    label->fontSize = 20;
    label->characterSize = 0.04f;  // a line 0.8 units (32 pixels) high
    label->color = Color::Green();
    label->anchor = c.anchor;
    Frame();
    Picture pic = Shot();
    auto green = [](Pixel p) { return p.g > 150 && p.r < 80; };
    // Each row is left, bottom, right, top, in the same order as the quadrants field. The boxes
    // meet at pixel (60, 80), which is the world origin and the label's position.
    const int box[4][4] = {{10, 40, 60, 80}, {60, 40, 110, 80}, {10, 80, 60, 120}, {60, 80, 110, 120}};
    for (int q = 0; q < 4; ++q) {
        int n = pic.Count(box[q][0], box[q][1], box[q][2], box[q][3], green);
        if (c.quadrants[q]) {
            EXPECT_GT(n, 40) << "quadrant " << q;
        } else {
            EXPECT_EQ(n, 0) << "quadrant " << q;
        }
    }
}

// The anchor names the point of the text that sits at the label's position, so the letters spread
// the opposite way: anchored at its lower left, the text lies wholly in the upper right quadrant.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldLabels,
    ::testing::Values(AnchorCase{"middleCenter", TextAnchor::MiddleCenter, {true, true, true, true}},
                      AnchorCase{"lowerLeft", TextAnchor::LowerLeft, {false, false, false, true}},
                      AnchorCase{"upperRight", TextAnchor::UpperRight, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeeThroughDrawing, WorldLabelsSortWithSpritesAndAreHiddenByMeshes) {
    OrthoCamera();
    // At z = -1 the sprite is nearer than the label at z = 0. On equal orders it would cover the
    // label, so green can show only if the label's higher order counts.
    PlaceSprite(NewSprite("", {3, 3}), {0, 0, -1}, Color::Blue(), 0);
    auto* label = Make("label")->AddComponent<WorldText>();
    label->text = "HHH";
    label->fontSize = 20;
    label->characterSize = 0.04f;
    label->color = Color::Green();
    label->sortingOrder = 1;  // farther than the sprite, but on top of it
    SceneObject* box = Make("box");
    // At z = -2 the box is the nearest of the three, and its centre is at pixel row 80 - 24 = 56,
    // inside the strip counted last. A higher sorting order must not lift the label over a mesh.
    box->GetTransform().SetPosition({0, -0.6f, -2});
    box->GetTransform().SetLocalScale({3, 0.8f, 1});
    box->AddComponent<MeshRenderer>()->unlit = true;
    Frame();
    Picture pic = Shot();
    auto green = [](Pixel p) { return p.g > 150 && p.r < 80 && p.b < 80; };
    EXPECT_GT(pic.Count(10, 70, 110, 100, green), 40);
    EXPECT_EQ(pic.Count(10, 40, 110, 64, green), 0) << "the box covers the label's lower part";
}

TEST_F(SeeThroughDrawing, WorldCanvasesDrawTheirGraphicsAmongTheSprites) {
    OrthoCamera();
    PlaceSprite(NewSprite("", {1, 1}), {0, 0, -1}, Color::Blue(), 1);
    // A canvas 2 x 1 units across the middle, its left half filled red.
    SceneObject* root = CreateRectObject(scene(), "Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    auto* rt = static_cast<RectTransform*>(&root->GetTransform());
    // Made in code, it woke up on the screen; scene data would set the mode before that.
    rt->SetPosition({0, 0, 0});
    // The size of 200 x 100 at a scale of 0.01 gives 2 x 1 units, or pixels 20 to 100 across and
    // 60 to 100 up.
    rt->SetSizeDelta({200, 100});
    rt->SetLocalScale({0.01f, 0.01f, 0.01f});
    SceneObject* child = CreateRectObject(scene(), "Panel", root);
    auto* panel = static_cast<RectTransform*>(&child->GetTransform());
    // Anchors at opposite corners with no size delta stretch the panel over the whole canvas, so
    // half a fill is half the canvas.
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    auto* image = child->AddComponent<Image>();
    image->color = Color::Red();
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.5f);
    auto red = [](Pixel p) { return p.r > 200 && p.b < 50; };
    auto blue = [](Pixel p) { return p.b > 200 && p.r < 50; };

    Frame();
    // The red half covers pixels 20 to 60 across and the sprite 40 to 80. The four samples
    // therefore meet red alone at 30, both at 50, the sprite over the empty half at 70, and
    // nothing at 90.
    Picture under = Shot("spriteOnTop");
    EXPECT_TRUE(red(under.At(30, 80))) << under.At(30, 80);
    EXPECT_TRUE(blue(under.At(50, 80))) << "the sprite is on top where both are: " << under.At(50, 80);
    EXPECT_TRUE(blue(under.At(70, 80))) << under.At(70, 80);
    EXPECT_TRUE(IsDark(under.At(90, 80))) << "the empty half of the fill: " << under.At(90, 80);

    // Only the order changes between the two pictures, from below the sprite's 1 to above it, so a
    // canvas already drawn once must take up a new order.
    canvas->sortingOrder = 2;
    Frame();
    Picture over = Shot("canvasOnTop");
    EXPECT_TRUE(red(over.At(50, 80))) << "the canvas is on top where both are: " << over.At(50, 80);
    EXPECT_TRUE(blue(over.At(70, 80))) << "its empty half leaves the sprite: " << over.At(70, 80);
}

}  // namespace
}  // namespace Engine::Testing
