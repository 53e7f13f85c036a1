/*
 * Checks how a camera maps world points to the screen and back, which camera counts as the main
 * one, and how canvases meet both. Each test places cameras through MakeCamera, projects known
 * points and compares the result with worked-out pixels or with the inverse call. Screen x and y
 * are pixels counted from the bottom-left of a 540 x 960 screen, and z is the depth ahead of the
 * camera. The last two tests pass projected points on to the interface's hit tests, so they rely
 * on the projection being right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class CameraTest : public UiFixture {
protected:
    // With the default arguments the camera sits at the origin and looks along +z, which the tests
    // with bare numbers depend on. Angles are in degrees.
    Camera* MakeCamera(const std::string& name, Vector3 position = {}, Vector3 euler = {}) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

struct View {
    std::string name;
    Vector3 position, euler;
    bool orthographic;
    float fov, orthoSize;
    // Any non-zero value just selects the 256 x 256 texture declared in the test; the number
    // itself is not passed on.
    int targetWidth;  // 0: the screen
};

TEST_F(CameraTest, WorldPointsRoundTripThroughTheScreen) {
    const std::vector<View> views = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, false, 60, 5, 0},
        {"raised and pitched down", {0, 8, -12}, {30, 0, 0}, false, 45, 5, 0},
        {"turned and rolled", {3, 1, 4}, {10, 135, 20}, false, 75, 5, 0},
        {"orthographic", {1, 2, -10}, {0, 20, 0}, true, 60, 4, 0},
        {"into a square render texture", {0, 5, -5}, {45, 0, 0}, false, 60, 5, 256},
    };
    const std::vector<Vector3> offsets = {{0, 0, 10}, {2, -1, 6}, {-3, 2, 25}, {0.5f, 0.5f, 1}};
    RenderTexture texture(256, 256);
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        // A fresh scene per row keeps the previous row's camera out of the way.
        NewScene();
        Camera* cam = MakeCamera("Camera", v.position, v.euler);
        cam->orthographic = v.orthographic;
        cam->fieldOfView = v.fov;
        cam->orthographicSize = v.orthoSize;
        if (v.targetWidth) cam->targetTexture = &texture;
        const Transform& t = cam->GetTransform();
        for (Vector3 offset : offsets) {
            // A point placed in the camera's own frame: right, up, forward.
            Vector3 world = t.Position() + t.Right() * offset.x + t.Up() * offset.y + t.Forward() * offset.z;
            Vector3 screen = cam->WorldToScreenPoint(world);
            // Depth is measured along the forward axis, not as the straight distance: offset {2,
            // -1, 6} must give 6, although the point is about 6.4 away.
            EXPECT_NEAR(screen.z, offset.z, 1e-3f);
            EXPECT_TRUE(Near(cam->ScreenToWorldPoint(screen), world, 2e-3f));
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 toPoint = world - ray.origin;
            // The cross product below is also near zero for a ray pointing exactly backwards, so
            // this check is needed to show that the point lies ahead of the origin.
            EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0);
            EXPECT_LT(Vector3::Cross(toPoint.Normalized(), ray.direction).Magnitude(), 1e-3f);
        }
    }
}

TEST_F(CameraTest, TheViewEdgesLandOnTheScreenEdges) {
    Camera* cam = MakeCamera("Camera");
    // This gives about 5.77, and times the aspect of 0.5625 about 3.25 for half the width. The
    // test never sets fieldOfView, so it needs the camera's default to be 60.
    float half = std::tan(30 * Mathf::Deg2Rad) * 10;  // half the height seen 10 ahead at 60 degrees
    float aspect = 540.0f / 960.0f;
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}));
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({half * aspect, half, 10}), {540, 960, 10}, 1e-2f));
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({-half * aspect, -half, 10}), {0, 0, 10}, 1e-2f));
    // Viewport coordinates run from 0 to 1, so {1, 0.5} is the middle of the right edge.
    EXPECT_TRUE(Near(cam->ViewportToWorldPoint({1, 0.5f, 10}), {half * aspect, 0, 10}));

    cam->orthographic = true;
    cam->orthographicSize = 4;
    // The orthographic size is half the visible height: 4 up and down, 4 * 0.5625 = 2.25 to each
    // side, whatever the depth.
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({4 * aspect, -4, 3}), {540, 0, 3}));
    // The top-left pixel. Orthographic rays all run straight ahead, so the pixel shifts the
    // origin, which lies on the near plane, and not the direction.
    Ray ray = cam->ScreenPointToRay({0, 960, 0});
    EXPECT_TRUE(Near(ray.direction, {0, 0, 1}));
    EXPECT_TRUE(Near(ray.origin, {-4 * aspect, 4, cam->nearClipPlane}));

    // Behind the camera: depth is negative, so callers can tell.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
}

TEST_F(CameraTest, MainIsTheTaggedCameraOrElseTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    EXPECT_EQ(Camera::Main(), first);
    // The tag outweighs creation order.
    second->GameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), second);
    // A disabled camera is passed over even though it keeps its tag.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    // An inactive object rules its camera out as well, and the second is still disabled, so none
    // is left.
    first->GameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    second->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), second);
    // The destroyed camera must not linger as the main one; the first is still inactive.
    scene().DestroyImmediate(&second->GameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AWorldPointShowsUpUnderItsScreenSpaceElement) {
    // A coin bursting from a point in the world appears at that point on the overlay.
    Camera* cam = MakeCamera("Camera", {0, 6, -8}, {35, 0, 0});
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->referenceResolution = {1080, 1920};  // canvas units are not pixels here
    RectTransform* coin = MakeRect("Coin", &canvas->GameObject(), {0, 0}, {40, 40});
    Vector3 world{1.5f, 0.5f, 3};
    Vector2 screen = WorldToScreenPoint(cam, world);
    // The position is set in screen pixels. The reference resolution is twice the screen in both
    // directions, so taking these numbers for canvas units would put the coin elsewhere.
    coin->SetPosition({screen.x, screen.y, 0});
    EXPECT_TRUE(Near(RectCenter(coin->WorldRect()), screen));
    EXPECT_TRUE(RectangleContainsScreenPoint(*coin, screen));
    EXPECT_TRUE(Near(Vector2(cam->WorldToScreenPoint(world)), screen));
    // Without a camera the point is taken as screen coordinates already, and z is dropped.
    EXPECT_TRUE(Near(WorldToScreenPoint(nullptr, world), {1.5f, 0.5f}));
}

TEST_F(CameraTest, WorldSpaceCanvasesTakeHitsThroughTheCamera) {
    Camera* cam = MakeCamera("Camera", {0, 0, -10});
    SceneObject* boardObject = CreateRectObject(scene(), "Board");
    auto* board = boardObject->AddComponent<Canvas>();
    board->renderMode = CanvasRenderMode::WorldSpace;
    auto* rt = static_cast<RectTransform*>(&boardObject->GetTransform());
    rt->SetSizeDelta({4, 2});
    rt->SetPosition({0, 0, 0});
    // The sign covers x 0..2 and y -1..1 of a board reaching from x -2 to 2. The point at x = 1.5
    // is therefore on it, while x = -1.5 is on the bare board, which has no graphic to hit.
    Image* sign = MakeImage("Sign", boardObject, {1, 0}, {2, 2});

    Vector2 onSign = WorldToScreenPoint(cam, {1.5f, 0.5f, 0});
    Vector2 offSign = WorldToScreenPoint(cam, {-1.5f, 0.5f, 0});
    auto hits = Events().RaycastAll(onSign);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, sign);
    EXPECT_EQ(hits[0].eventCamera, cam);
    // The distance counts from the ray's origin, not from the camera's position 10 units away.
    EXPECT_NEAR(hits[0].distance,
                Vector3::Distance(cam->ScreenPointToRay({onSign.x, onSign.y, 0}).origin, {1.5f, 0.5f, 0}),
                1e-3f);
    EXPECT_TRUE(Events().RaycastAll(offSign).empty());

    // A screen-space canvas lies over it.
    Canvas* overlay = MakeCanvas("Overlay", -5);
    // The cover fills the whole screen. It comes first in spite of its order of -5, and the sign
    // stays in the list behind it.
    Image* cover = MakeImage("Cover", &overlay->GameObject(), {0, 0}, {540, 960});
    hits = Events().RaycastAll(onSign);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, cover);
}

}  // namespace
