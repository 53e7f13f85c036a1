/*
 * Checks how the brain picks a virtual camera and moves its own transform to that view, by a cut
 * or a blend. The cameras mostly stand apart along x, so X() tells which view is shown or how far
 * a blend has come. SetUp makes blends linear and one second long, so elapsed seconds equal
 * progress. A change to a camera shows up in the brain only after the next frame or step, so the
 * tests run one before they read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

class BrainTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MakeBrain();
        brain->blendTime = 1;
        brain->blendEase = Ease::Linear;
    }
    // Kept apart from SetUp because the noise test restarts the application and needs a new brain
    // each time. The blend settings are not applied here.
    void MakeBrain() {
        SceneObject* o = Make("Main Camera");
        o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
    }
    VirtualCamera* Vcam(const std::string& name, float x, int priority) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition({x, 0, 0});
        auto* v = o->AddComponent<VirtualCamera>();
        // This writes the field alone. SetPriority also makes the camera the last raised, even
        // when the value stays the same, and that decides ties.
        v->priority = priority;
        return v;
    }
    float X() const { return brain->GetTransform().Position().x; }

    CameraBrain* brain = nullptr;
};

// Cameras made while another application is the current one still belong to their own scene's.
TEST_F(BrainTest, CamerasJoinTheApplicationOfTheirScene) {
    auto* own = Vcam("Own", 4, 1);
    ApplicationOptions o;
    o.headless = true;
    o.inMemoryStores = true;
    // From here on the second application is the current one, while the next camera still goes
    // into the fixture's scene.
    Application other(o);
    other.CreateScene("Other");
    auto* late = Vcam("Made while the other runs", 6, 2);
    app->Step(1.0f / 60);
    EXPECT_EQ(brain->ActiveCamera(), late);
    EXPECT_FLOAT_EQ(X(), 6);
    // Stepping the other application makes it current again before the priority is raised. Both
    // cameras then stand at 2, so the raise has to be recorded where this brain looks for it.
    other.Step(0);
    own->SetPriority(2);
    app->Step(1.0f / 60);
    EXPECT_EQ(brain->ActiveCamera(), own) << "raised last, while the other application was current";
}

TEST_F(BrainTest, ShowsTheHighestPriorityAndBreaksTiesByTheLastRaised) {
    auto* low = Vcam("Low", 1, 5);
    auto* high = Vcam("High", 2, 20);
    auto* tie = Vcam("Tie", 3, 0);
    Frame();
    EXPECT_EQ(brain->ActiveCamera(), high);
    EXPECT_FLOAT_EQ(X(), 2) << "the first view is cut to, not blended";

    // Raised to the same priority later: the newer one wins the tie.
    tie->SetPriority(20);
    Frame();
    EXPECT_EQ(brain->ActiveCamera(), tie);
    // Raising the older one again (same value) takes the view back.
    high->SetPriority(20);
    Frame();
    EXPECT_EQ(brain->ActiveCamera(), high);
    // A camera switched on later also counts as the newer one.
    low->SetEnabled(false);
    low->priority = 20;
    low->SetEnabled(true);
    Frame();
    EXPECT_EQ(brain->ActiveCamera(), low);
    // An inactive object is not live, whatever its priority.
    low->GameObject().SetActive(false);
    Frame();
    // High and Tie both stand at 20, and High was raised last.
    EXPECT_EQ(brain->ActiveCamera(), high);
}

TEST_F(BrainTest, BlendsOverTheBlendTimeWithTheEase) {
    Vcam("A", 0, 10);
    auto* b = Vcam("B", 10, 0);
    // The first view is cut to, so this frame settles the brain on A and the blend below starts
    // from x 0.
    Frame(0.1f);
    b->SetPriority(30);
    Frame(0.25f);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(X(), 2.5f, 1e-4f);
    Frames(2, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
    Frame(0.25f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(X(), 10);

    brain->blendEase = Ease::InQuad;
    b->SetPriority(0);
    Frames(2, 0.25f);
    // B drops below A, so the view goes back from 10 towards 0. Half the blend time squared is
    // 0.25 of the way, which gives 7.5.
    EXPECT_NEAR(X(), 10 - 10 * 0.25f, 1e-4f) << "eased progress, not linear";
}

TEST_F(BrainTest, BlendTimeZeroCuts) {
    brain->blendTime = 0;
    Vcam("A", 0, 10);
    auto* b = Vcam("B", 10, 0);
    Frame();
    b->SetPriority(30);
    Frame();
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(BrainTest, CameraSwitchedOffMidBlendNeverMakesTheViewJump) {
    auto* a = Vcam("A", 0, 10);
    auto* b = Vcam("B", 10, 30);
    auto* c = Vcam("C", -10, 20);
    // B and C outrank A, so they are off for the first frame to make A the view the blend starts
    // from.
    b->GameObject().SetActive(false);
    c->GameObject().SetActive(false);
    Frame();
    ASSERT_EQ(brain->ActiveCamera(), a);

    // The outgoing camera goes away: the blend carries on from where it last was.
    b->GameObject().SetActive(true);
    Frames(2, 0.25f);
    ASSERT_NEAR(X(), 5, 1e-4f);
    // A moves after the last frame that used it and is gone before the next, so its new place must
    // not count. From the old pose at 0 the view is at 7.5 after three quarters, while from -4 it
    // would be at 6.5.
    a->GameObject().GetTransform().SetPosition({-4, 0, 0});
    a->GameObject().SetActive(false);
    Frame(0.25f);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveCamera(), b);
    EXPECT_NEAR(X(), 7.5f, 1e-4f) << "blends from the switched-off camera's last pose";

    // The incoming camera goes away: a new blend starts from the view on screen now.
    c->GameObject().SetActive(true);
    b->GameObject().SetActive(false);
    // A frame of zero length lets the brain choose C without any progress, so the view must still
    // be exactly where the broken-off blend left it.
    Frame(0.0f);
    EXPECT_EQ(brain->ActiveCamera(), c);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
    Frames(2, 0.25f);
    EXPECT_NEAR(X(), (7.5f + -10) / 2, 1e-4f);

    // Nothing live: the camera stays where it is.
    c->GameObject().SetActive(false);
    // The blend to C is only half done here, and it stops there instead of running to its end.
    const float before = X();
    Frame();
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
    EXPECT_FLOAT_EQ(X(), before);
}

TEST_F(BrainTest, FramingFollowsTheTargetAtTheCameraDistanceAndLooksAtTheTarget) {
    SceneObject* target = Make("Target");
    target->GetTransform().SetPosition({1, 2, 3});
    auto* v = Vcam("V", 0, 10);
    v->follow = &target->GetTransform();
    v->framing.cameraDistance = 4;
    v->fieldOfView = 40;
    Frame();
    const Vector3 p = brain->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    // The camera is not turned, so it looks along z and stands 4 behind the target: 3 - 4 = -1.
    EXPECT_NEAR(p.z, -1, 1e-4f);
    EXPECT_FLOAT_EQ(brain->GetComponent<Camera>()->fieldOfView, 40);

    v->framing.cameraDistance = 2;
    target->GetTransform().SetPosition({5, 0, 0});
    Frame();
    EXPECT_NEAR(brain->GetTransform().Position().x, 5, 1e-4f);
    EXPECT_NEAR(brain->GetTransform().Position().z, -2, 1e-4f);

    // Looking at a point above: the camera's forward points at it.
    SceneObject* look = Make("Look");
    // The point shares the camera's x and z, so the view has to turn straight up. That is an edge
    // case for look rotations, since the direction is then parallel to the usual up vector.
    look->GetTransform().SetPosition({5, 3, -2});
    v->lookAt = &look->GetTransform();
    Frame();
    const Vector3 forward = brain->GetTransform().Rotation() * Vector3::Forward();
    EXPECT_NEAR(forward.y, 1, 1e-3f);
}

TEST_F(BrainTest, NoiseIsSeededAndFollowsTheGains) {
    // Restarting gives each path a fresh clock, and it leaves the old brain pointer stale until
    // MakeBrain replaces it. The camera stands at the origin, so the recorded positions are the
    // noise offsets themselves.
    auto run = [&](int seed, float amplitude, float frequency) {
        Restart(false);
        MakeBrain();
        auto* v = Vcam("V", 0, 10);
        v->noise.seed = seed;
        v->noise.amplitudeGain = amplitude;
        v->noise.frequencyGain = frequency;
        std::vector<Vector3> path;
        for (int i = 0; i < 30; ++i) {
            Frame(1.0f / 30);
            path.push_back(brain->GetTransform().Position());
        }
        return path;
    };
    const auto a = run(7, 1, 1), again = run(7, 1, 1), other = run(8, 1, 1);
    EXPECT_EQ(a, again) << "same seed, same shake";
    EXPECT_NE(a, other);
    float largest = 0;
    for (const Vector3& p : a) largest = std::max(largest, p.Magnitude());
    // Without this lower limit a path of zeros would pass the comparison with doubled amplitude
    // below.
    EXPECT_GT(largest, 0.005f);

    const auto doubled = run(7, 2, 1);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(doubled[i].x, 2 * a[i].x, 1e-5f);
    // Twice the frequency covers the same wobble in half the time.
    const auto fast = run(7, 1, 2);
    // Positions are stored after each frame, so index i is i + 1 frames in. One fast frame matches
    // two normal ones, which is index 1, and the last i of 13 reads index 27 of 30.
    for (size_t i = 0; i + 1 < a.size() / 2; ++i) EXPECT_NEAR(fast[i].x, a[2 * i + 1].x, 1e-5f);
    for (const Vector3& p : run(7, 0, 1)) EXPECT_EQ(p, Vector3{});
}

TEST_F(BrainTest, LoadsFromSceneData) {
    WriteAsset("scenes/Cams.json", R"({"objects": [
        {"id": "cam", "components": [{"type": "Camera"}, {"type": "CameraBrain", "blendTime": 0.5, "blendEase": "Linear"}]},
        {"id": "t", "position": [0, 0, 5]},
        {"id": "v", "components": [{"type": "VirtualCamera", "priority": 3, "follow": {"ref": "t"},
            "framing": {"cameraDistance": 2}, "noise": {"amplitudeGain": 0, "frequencyGain": 2, "seed": 4}}]}]})");
    WriteAsset("build.json", R"({"scenes": ["scenes/Cams.json"]})");
    auto& loaded = app->LoadSceneNow("Cams");
    Frame();
    // The search goes through the loaded scene, as the fixture's own brain was made by SetUp in
    // another one.
    auto* b = loaded.FindFirst<CameraBrain>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->blendTime, 0.5f);
    // The target is at z 5 and the camera distance is 2. The amplitude gain of 0 keeps noise out
    // of the result.
    EXPECT_NEAR(b->GetTransform().Position().z, 3, 1e-4f);
    EXPECT_EQ(b->ActiveCamera()->noise.seed, 4);
}

}  // namespace
}  // namespace Engine::Testing
