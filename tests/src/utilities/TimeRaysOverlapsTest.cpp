/*
 * Checks time scaling, ray casts and overlap casts against a running engine. The time tests
 * advance the app in steps of 0.02 s and compare the time scale and the physics step at chosen
 * moments. The ray and overlap tests place colliders at known distances, so that hits, angles and
 * counts can be worked out by hand. Components with automatic casts are judged by whether they
 * notice a change made between frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/DLog.h"
#include "src/utilities/DRay.h"
#include "src/utilities/DTime.h"
#include "src/utilities/SexyOverlap.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

using Engine::Vector3;
using Utilities::DTime;

class TimeScale : public CoreTest {};

TEST_F(TimeScale, ThePhysicsStepFollowsTheScale) {
    DTime::SetTimeScale(0.5f);
    EXPECT_EQ(DTime::TimeScale(), 0.5f);
    // The normal step of 0.02 s is multiplied by the scale: 0.02 × 0.5 = 0.01.
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.01f);
    // Standing still keeps the last step: the engine needs a positive one.
    DTime::SetTimeScale(0);
    EXPECT_EQ(app->TimeScale(), 0);
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.01f);
    DTime::SetTimeScale(1);
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.02f);
}

TEST_F(TimeScale, SlowMotionRampsDownHoldsForRealSecondsAndComesBack) {
    DTime::SlowMo();
    // The ramp down has to be over by now, with the step at 0.02 × 0.2 = 0.004. In total time, the
    // scale is still 0.2 at 1.72 s, rising at 1.92 s and back to 1 by 2.22 s.
    app->RunFor(0.32f, 0.02f);
    EXPECT_NEAR(app->TimeScale(), 0.2f, 1e-4f);
    EXPECT_NEAR(app->FixedDeltaTime(), 0.004f, 1e-5f);
    // 1.5 s of real time at the slow scale, whatever the game clock does meanwhile.
    app->RunFor(1.4f, 0.02f);
    EXPECT_NEAR(app->TimeScale(), 0.2f, 1e-4f);
    app->RunFor(0.2f, 0.02f);
    EXPECT_GT(app->TimeScale(), 0.2f);
    app->RunFor(0.3f, 0.02f);
    EXPECT_EQ(app->TimeScale(), 1);
    EXPECT_FLOAT_EQ(app->FixedDeltaTime(), 0.02f);
}

TEST_F(TimeScale, KillingEveryTweenDoesNotStrandTheGameInSlowMotion) {
    DTime::SlowMo();
    app->RunFor(1, 0.02f);
    app->RunFor(0.6f, 0.02f);
    // At 1.6 s the slow phase is still holding. The return to normal must therefore not depend on
    // a tween that this call removes.
    Engine::Tweens::KillAll();
    app->RunFor(0.5f, 0.02f);
    EXPECT_EQ(app->TimeScale(), 1);
}

// Walls around a probe at the origin: east (+x) and north (+z) ones on layer 3, a west one on 4.
class Rays : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        probe = Make("Probe");
        Wall("East", {3, 0, 0}, 3);
        Wall("North", {0, 0, 3}, 3);
        Wall("West", {-3, 0, 0}, 4);
    }
    void Wall(const char* name, Vector3 at, int layer) {
        Engine::SceneObject* w = Make(name);
        w->SetLayer(layer);
        w->GetTransform().SetPosition(at);
        w->AddComponent<Engine::BoxCollider>();
    }
    Engine::SceneObject* probe = nullptr;
};

TEST_F(Rays, SingleRaysRespectLengthAndLayers) {
    using Utilities::DRay;
    const auto& t = probe->GetTransform();
    auto hit = DRay::GetHit(t, {1, 0, 0}, 10, 1 << 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GameObject().Name(), "East");
    // The wall is a unit box centred at 3, so its near face is at 2.5. This is also why the ray of
    // length 2 below falls short.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_FALSE(DRay::IsHit(t, {1, 0, 0}, 2, 1 << 3));
    EXPECT_FALSE(DRay::IsHit(t, {-1, 0, 0}, 10, 1 << 3));
    EXPECT_TRUE(DRay::IsHit(t, {-1, 0, 0}, 10, 1 << 4));
    EXPECT_TRUE(DRay::IsForwardHit(t, 10, 1 << 3));
    // Forward was +z, towards North. Half a turn makes it -z, where no wall stands, so even a cast
    // on all layers misses.
    probe->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(DRay::GetForwardHit(t, 10, Engine::Physics::AllLayers));
}

TEST_F(Rays, AFanReportsItsHitsInRayOrderAndTheirPlainMeanAngle) {
    using Utilities::DRay;
    const auto& t = probe->GetTransform();
    // Four rays from +x, turned about the vertical: 0° east, 90° south (-z), 180° west, 270° north.
    auto hits = DRay::GetHitAngular(t, {1, 0, 0}, 10, 1 << 3, 4);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->GameObject().Name(), "East");
    EXPECT_EQ(hits[1].collider->GameObject().Name(), "North");
    // The hits lie at 0° and 270°, and their plain mean is 135°, which points at neither wall. The
    // angles are not averaged around the circle, so the result depends on the starting direction.
    EXPECT_FLOAT_EQ(*DRay::GetAverageHitAngle(t, {1, 0, 0}, 10, 1 << 3, 4), 135);
    // Starting from north instead, the hits are the 0° and 90° rays.
    EXPECT_FLOAT_EQ(*DRay::GetAverageHitAngle(t, {0, 0, 1}, 10, 1 << 3, 4), 45);
    // At length 1 no ray reaches a wall, and the result is empty instead of 0, which would be a
    // valid angle. Callers have to test it before reading it.
    EXPECT_FALSE(DRay::GetAverageHitAngle(t, {1, 0, 0}, 1, 1 << 3, 4));
    EXPECT_TRUE(DRay::IsHitAngular(t, {1, 0, 0}, 10, 1 << 4, 4));
    EXPECT_FALSE(DRay::IsHitAngular(t, {1, 0, 0}, 10, 1 << 5, 4));
}

TEST_F(Rays, TheRayComponentCastsOnTheFramesItsDelayAllows) {
    struct Case {
        float delay;
        int casts;  // in six frames of one physics step each
    } cases[] = {{-1, 6}, {0, 0}, {3, 2}};
    // A delay of -1 casts on each of the six frames, 0 does not cast at all, and 3 casts on every
    // third frame, twice in six.
    for (auto& c : cases) {
        auto* ray = Make("Ray")->AddComponent<Zub::DRay>();
        ray->_layer = 1 << 3;
        ray->_distance = 10;
        ray->_checkFramesDelay = c.delay;
        int casts = 0;
        for (int f = 0; f < 6; ++f) {
            // Backing off a little each frame: only a fresh cast sees the new distance.
            ray->GetTransform().SetPosition({0, 0, -0.1f * static_cast<float>(f)});
            Frame(0.02f);
            // On frame 3, for example, a fresh cast gives 2.8. A hit kept from the frame before is
            // 0.1 off, far beyond the tolerance of 0.001, and is not counted.
            if (ray->IsHit() &&
                std::abs(ray->Hit()->distance - (2.5f + 0.1f * static_cast<float>(f))) < 1e-3f)
                ++casts;
        }
        EXPECT_EQ(casts, c.casts) << c.delay;
        Engine::Destroy(&ray->GameObject());
    }
}

class Overlaps : public CoreTest {};

TEST_F(Overlaps, ACastFindsOthersInTheSphereButNotItsOwnColliders) {
    Engine::SceneObject* self = Make("Seeker");
    // Kept inactive while it is put together, so that the sphere and the settings are in place
    // when the overlap component wakes. On activation the sphere is switched off and serves only
    // as the shape to cast.
    self->SetActive(false);
    self->GetTransform().SetPosition({0, 0, 0});
    self->GetTransform().SetLocalScale({2, 2, 2});
    auto* shape = self->AddComponent<Engine::SphereCollider>();
    shape->SetRadius(1);
    shape->SetCenter({1, 0, 0});
    self->AddComponent<Engine::BoxCollider>();
    auto* overlap = self->AddComponent<Zub::SexyOverlap>();
    overlap->_autoCastInUpdate = false;
    self->SetActive(true);
    EXPECT_FALSE(shape->Enabled());
    auto place = [&](const char* name, Vector3 at) {
        Engine::SceneObject* o = Make(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::SphereCollider>()->SetRadius(0.1f);
        return o;
    };
    // The seeker's own box spans x -1 to 1 after scaling and the cast sphere 0 to 4, so they
    // intersect. Finding nothing here shows that own colliders are left out.
    overlap->Cast();
    EXPECT_FALSE(overlap->HasTouch());
    EXPECT_EQ(overlap->Touched(), nullptr);
    // Centre at (2, 0, 0) after the node's scale, radius 1 × 2.
    place("Near", {2.5f, 0, 0});
    place("Far", {3.9f, 0, 0});
    // Ends at x -0.9, short of the sphere's edge at 0. Far, at 3.9, is still inside the edge at 4,
    // which makes two touches.
    place("Out", {-1, 0, 0});
    Frame();
    overlap->Cast();
    ASSERT_TRUE(overlap->HasTouch());
    EXPECT_EQ(overlap->AllTouched().size(), 2u);
    Engine::SceneObject* from = Make("From");
    from->GetTransform().SetPosition({4, 0, 0});
    // Measured from the given transform and not from the seeker: Far is 0.1 away from x 4, Near
    // 1.5.
    EXPECT_EQ(overlap->NearestTouched(from->GetTransform())->GameObject().Name(), "Far");
    EXPECT_NE(overlap->NearestTouchedOfType<Engine::SphereCollider>(from->GetTransform()), nullptr);
    EXPECT_EQ(overlap->NearestTouchedOfType<Engine::BoxCollider>(from->GetTransform()), nullptr);
}

TEST_F(Overlaps, AutomaticCastsRunOnMultiplesOfTheFrameGap) {
    struct Case {
        int gap;
        bool castsOnNonZeroFrames;
    } cases[] = {{0, false}, {1, true}};
    for (auto& c : cases) {
        Engine::SceneObject* o = Make("Seeker");
        o->SetActive(false);
        o->AddComponent<Engine::SphereCollider>()->SetRadius(1);
        auto* overlap = o->AddComponent<Zub::SexyOverlap>();
        overlap->_framesSkipBetween = c.gap;
        o->SetActive(true);
        Frames(2);
        // Added only after two frames, so a cast made earlier cannot have seen it. A touch proves
        // that casting went on.
        Engine::SceneObject* other = Make("Other");
        other->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
        Frames(2);
        EXPECT_EQ(overlap->HasTouch(), c.castsOnNonZeroFrames) << c.gap;
        Engine::Destroy(o);
        Engine::Destroy(other);
        // Both objects go before the next case, whose seeker could otherwise touch this case's
        // sphere.
        Frame();
    }
}

TEST(DLogTest, ColoursGetTheirHashOnce) {
    using Utilities::DLog;
    EXPECT_EQ(DLog::Colored("hi", DLog::Red), "<color=#E22121>hi</color>");
    // A colour that already begins with a hash must not be given a second one.
    EXPECT_EQ(DLog::Colored("hi", "#666666"), "<color=#666666>hi</color>");
}

}  // namespace
}  // namespace Zub::Testing
