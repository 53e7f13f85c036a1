/*
 * Moves a capsule character among boxes and checks where it ends up, whether it counts as
 * grounded, and which flags, speeds and contacts it reports. The fixture lays the floor, Walker
 * and Wall place the pieces, and Walk stands in for a game loop: it steps the physics, adds
 * gravity and calls Move. The controller does not fall by itself, so a test that needs gravity has
 * to go through Walk. Expected stops follow from the geometry: the face of the wall, less the
 * radius of 0.5 and the skin width.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
    }
    // Standing on the floor at `position`: 2 tall, radius 0.5, centred 1 above its feet.
    CharacterController* Walker(Vector3 position) {
        auto* cc = At("Walker", position)->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        return cc;
    }
    BoxCollider* Wall(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity()) {
        SceneObject* o = At("Wall", center);
        o->GetTransform().SetRotation(rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // Walks with the given ground velocity for `seconds`, falling under gravity as a game would.
    CollisionFlags Walk(CharacterController* cc, Vector3 velocity, float seconds) {
        CollisionFlags flags = CollisionFlags::None;
        float fall = 0;
        // Adding 0.5 rounds to the nearest number of steps; a quotient that comes out just under a
        // whole number would otherwise lose one.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            Step();
            // IsGrounded still describes the previous Move here. On the ground a steady -1 presses
            // the character down so that it keeps touching the floor; in the air the speed builds
            // up by 9.81 * kStep per step.
            fall = cc->IsGrounded() ? -1 : fall - 9.81f * kStep;
            flags = cc->Move((velocity + Vector3{0, fall, 0}) * kStep);
        }
        // These are the flags of the last Move, not a collection from the whole walk.
        return flags;
    }
};

TEST_F(CharacterControllerTest, WalkingIntoAWallSlidesAlongIt) {
    Wall({3.5f, 1, 0}, {1, 4, 40});  // face at x = 3
    CharacterController* cc = Walker({0, 0, 0});
    const float speed = 4;
    // Speed 4 on the diagonal is about 2.83 along each axis. In 2 seconds that makes 5.66 along z,
    // while x is stopped near 2.5.
    Vector3 diagonal = Vector3{1, 0, 1}.Normalized() * speed;
    CollisionFlags flags = Walk(cc, diagonal, 2);
    Vector3 p = PositionOf(cc);
    EXPECT_NEAR(p.x, 3 - 0.5f - cc->SkinWidth(), 0.02f) << "stopped by the wall";
    EXPECT_NEAR(p.z, 2 * diagonal.z, 0.1f) << "the part along the wall is kept";
    EXPECT_NEAR(p.y, 0, 0.03f);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->Velocity().z, diagonal.z, 0.05f);
    EXPECT_NEAR(cc->Velocity().x, 0, 0.05f);

    // Straight at the wall: no progress at all.
    cc->GetTransform().SetPosition({0, 0, 0});
    Walk(cc, {speed, 0, 0}, 2);
    EXPECT_NEAR(PositionOf(cc).z, 0, 1e-3f);
    EXPECT_NEAR(PositionOf(cc).x, 3 - 0.5f - cc->SkinWidth(), 0.02f);
}

TEST_F(CharacterControllerTest, FallsOntoTheGroundWhenTheCallerAddsGravity) {
    CharacterController* cc = Walker({0, 3, 0});
    Step();
    cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->IsGrounded());
    // The remaining fall of 2.9 takes about 0.77 seconds, so 1.5 seconds leave time to land and
    // settle.
    Walk(cc, {}, 1.5f);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(PositionOf(cc).y, cc->SkinWidth(), 0.02f);
    // A ceiling stops a jump.
    Wall({0, 3, 0}, {4, 0.2f, 4});
    // The underside of the ceiling is at 3 - 0.1 = 2.9 and the head is 2 above the feet, so the
    // jump of 2 ends after about 0.9.
    CollisionFlags flags = cc->Move({0, 2, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_NEAR(PositionOf(cc).y + 2, 2.9f - cc->SkinWidth(), 0.02f);
}

TEST_F(CharacterControllerTest, ClimbsGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{25, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        // A slope rising towards +x from x = 2.
        float rad = c.degrees * 0.0174533f;
        // Half the length up the slope and half the thickness down place the upper edge of the low
        // end exactly at floor height, so there is no step to climb first.
        Vector3 center{2 + 5 * std::cos(rad), 5 * std::sin(rad) - 0.5f * std::cos(rad), 0};
        BoxCollider* ramp = Wall(center, {10, 1, 6}, Quaternion::Euler(0, 0, c.degrees));
        CharacterController* cc = Walker({0, 0, 0});
        Walk(cc, {3, 0, 0}, 2.5f);
        if (c.climbs) {
            // On a slope of 25 degrees a height of 1.5 is reached about 3.2 past the foot, well
            // within the 7.5 that the walk could cover.
            EXPECT_GT(PositionOf(cc).y, 1.5f);
        } else {
            EXPECT_LT(PositionOf(cc).y, 0.6f);
            EXPECT_LT(PositionOf(cc).x, 2.5f);
        }
        // Both are removed at once, so the next angle starts with the floor alone.
        scene().DestroyImmediate(&cc->GameObject());
        scene().DestroyImmediate(&ramp->GameObject());
    }
}

TEST_F(CharacterControllerTest, EntersTriggersAndStopsBodiesWithoutBeingPushed) {
    auto* zone = At("Zone", {3, 1, 0})->AddComponent<BoxCollider>();
    zone->SetIsTrigger(true);
    auto* zoneLog = zone->GameObject().AddComponent<ContactLog>();
    CharacterController* cc = Walker({0, 0, 0});
    auto* ccLog = cc->GameObject().AddComponent<ContactLog>();
    Walk(cc, {3, 0, 0}, 1);
    // The first walk ends near the centre of the zone at x = 3 and this one leads back out, which
    // gives one enter and one exit on both sides.
    Walk(cc, {-3, 0, 0}, 1);
    EXPECT_EQ(zoneLog->Kinds(), (std::vector<std::string>{"trigger enter Walker", "trigger exit Walker"}));
    EXPECT_EQ(ccLog->Kinds(), (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));

    Rigidbody* ball = Ball("Ball", {-4, 1, 0}, 0.3f);
    ball->SetVelocity({6, 0, 0});
    Vector3 before = PositionOf(cc);
    // Move is not called during these steps, so any change in the character's position would be
    // the ball's doing. That is why the positions are compared exactly.
    StepFor(1);
    EXPECT_LT(PositionOf(ball).x, PositionOf(cc).x - 0.5f) << "the ball bounced off";
    EXPECT_EQ(PositionOf(cc), before);
    // Entries 0 and 1 are the enter and exit of the zone.
    EXPECT_EQ(ccLog->Kinds()[2], "enter Ball");
    // Rays find the capsule.
    RaycastHit hit;
    // The zone at x = 3 lies between the ray's start and the character, so triggers have to be
    // ignored for the capsule to be hit.
    ASSERT_TRUE(Physics::Raycast({5, 1, 0}, Vector3::Left(), hit, Physics::Infinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.point.x, before.x + 0.5f, 5e-3f);
}

// A controller made while another application is current walks into the walls of its own scene
// and reports its speed on its own clock, before and after the other application is gone.
TEST_F(CharacterControllerTest, AControllerMadeWhileAnotherApplicationRunsIsStoppedByItsOwnWalls) {
    Wall({3.5f, 1, 0}, {1, 4, 40});  // face at x = 3
    Step();
    OtherApplication other;
    other.RunFor(1);  // a longer last frame than this test's steps
    CharacterController* cc = Walker({0, 0, 0});
    cc->Move({0.1f, 0, 0});
    // The longer frame of the other application would give a smaller speed for the same 0.1 of
    // movement.
    EXPECT_NEAR(cc->Velocity().x, 0.1f / kStep, 1e-3f) << "measured over this application's step";
    Walk(cc, {4, 0, 0}, 2);
    EXPECT_NEAR(PositionOf(cc).x, 3 - 0.5f - cc->SkinWidth(), 0.02f) << "stopped by the wall";
    other.End();
    // Backs off by about 2, then walks far enough for 4, so the wall has to stop the character a
    // second time.
    Walk(cc, {-4, 0, 0}, 0.5f);
    Walk(cc, {4, 0, 0}, 1);
    EXPECT_NEAR(PositionOf(cc).x, 3 - 0.5f - cc->SkinWidth(), 0.02f) << "still stopped by it";
}

}  // namespace
}  // namespace Engine::Testing
