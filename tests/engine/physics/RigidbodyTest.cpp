/*
 * Runs rigid bodies through the simulation and compares their motion with numbers worked out by
 * hand. Each test builds its bodies and colliders, changes them through the Rigidbody component or
 * through the object's transform, and then advances the world with Step or StepFor before it
 * checks. Pushes and transform moves take effect in the next step, so the order of change, step
 * and check matters. The expected values rest on a step of kStep, 0.02 seconds, and on velocity
 * being updated before position within a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

// Must match the world's default gravity, which the gravity test below compares exactly; the fall
// speeds expected elsewhere are derived from it.
constexpr float kG = 9.81f;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityThenRestsOnTheFloorAndSleeps) {
    Floor();
    Rigidbody* ball = Ball("Ball", {0, 3, 0});
    Step(10);
    // Ten steps of 0.02 s make 0.2 s, so the speed is 9.81 · 0.2 = 1.962 downwards.
    EXPECT_NEAR(ball->Velocity().y, -kG * 0.2f, 1e-3f);
    // The tolerance covers the step-by-step sum. The exact fall is 0.196, but with velocity
    // updated first the steps add up to 9.81 · 0.0004 · (1 + 2 + ... + 10) = 0.216, about 0.02
    // more.
    EXPECT_NEAR(PositionOf(ball).y, 3 - 0.5f * kG * 0.04f, 0.03f);
    EXPECT_EQ(PositionOf(ball).y, ball->Position().y) << "the simulated pose is written to the transform";

    StepFor(4);
    // The centre of a ball of radius 0.5 rests at 0.5 when the floor's top is at 0. The small
    // margin allows for the contact solver letting shapes sink in or hover slightly.
    EXPECT_NEAR(PositionOf(ball).y, 0.5f, 0.02f);
    EXPECT_NEAR(PositionOf(ball).x, 0, 1e-3f);
    EXPECT_LT(ball->Velocity().Magnitude(), 0.05f);
    EXPECT_TRUE(ball->IsSleeping());

    // An impulse has to wake a sleeping body, or it would be lost. On mass 1 it gives a speed of
    // 5, and one step of gravity takes off about 0.2, which leaves 4.8.
    ball->AddForce({0, 5, 0}, ForceMode::Impulse);
    Step();
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_GT(ball->Velocity().y, 4);
}

TEST_F(RigidbodyTest, GravityIsAWorldSettingThatBodiesMayIgnore) {
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -kG, 0));
    Rigidbody* falling = Ball("Falling", {0, 0, 0});
    Rigidbody* floating = Ball("Floating", {5, 0, 0});
    floating->SetUseGravity(false);
    Step(5);
    // Changing gravity between steps must affect later steps alone: the falling ball keeps the
    // downward speed from its first 5 steps, 0.981, and gains 2 · 10 · 0.02 = 0.4 sideways.
    Physics::SetGravity({2, 0, 0});
    Step(10);
    EXPECT_NEAR(falling->Velocity().y, -kG * 5 * kStep, 1e-4f);
    EXPECT_NEAR(falling->Velocity().x, 2 * 10 * kStep, 1e-4f);
    EXPECT_EQ(floating->Velocity(), Vector3{});
    // Switching gravity on does not make up for the steps spent without it. The body gains the 0.4
    // of the next ten steps, not the speed its neighbour has gathered since the start.
    floating->SetUseGravity(true);
    Step(10);
    EXPECT_NEAR(floating->Velocity().x, 2 * 10 * kStep, 1e-4f);
}

// One row of the force table. The amount acts along x for a force and about y for a torque, and
// the same axis is read back afterwards.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool torque;
    float amount;
    float expected;  // change of speed (or spin) after one step
};

// Force and Impulse are divided by mass or inertia, while Acceleration and VelocityChange are not;
// Force and Acceleration are also multiplied by the step. So a force of 4 on mass 2 gives 4 / 2 ·
// 0.02 = 0.04, and the same amount as an impulse gives 2. A torque of 0.4 on inertia 0.2 gives
// 0.04 as well.
TEST_F(RigidbodyTest, EachForceModeChangesTheMotionByItsRule) {
    // Mass 2, a sphere of radius 0.5: moment of inertia 2/5 · 2 · 0.25 = 0.2.
    const std::vector<ForceCase> cases = {
        {"force", ForceMode::Force, false, 4, 4 / 2.0f * kStep},
        {"acceleration", ForceMode::Acceleration, false, 4, 4 * kStep},
        {"impulse", ForceMode::Impulse, false, 4, 4 / 2.0f},
        {"velocity change", ForceMode::VelocityChange, false, 4, 4},
        {"torque", ForceMode::Force, true, 0.4f, 0.4f / 0.2f * kStep},
        {"angular acceleration", ForceMode::Acceleration, true, 2, 2 * kStep},
        {"angular impulse", ForceMode::Impulse, true, 0.4f, 0.4f / 0.2f},
        {"angular velocity change", ForceMode::VelocityChange, true, 2, 2},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = Ball(c.name, {0, 0, 0}, 0.5f, 2);
        rb->SetUseGravity(false);
        // Drag would take a little off the spin within the measured step, and the comparison
        // allows an error of just one part in a thousand.
        rb->SetAngularDrag(0);
        Step();
        // Checks the inertia the torque rows divide by, so that a wrong tensor shows up here and
        // not as a puzzling spin.
        EXPECT_NEAR(rb->InertiaTensor().y, 0.2f, 1e-4f);
        if (c.torque) {
            rb->AddTorque({0, c.amount, 0}, c.mode);
        } else {
            rb->AddForce({c.amount, 0, 0}, c.mode);
        }
        EXPECT_EQ(rb->Velocity(), Vector3{}) << "forces act in the next step";
        Step();
        Vector3 change = c.torque ? rb->AngularVelocity() : rb->Velocity();
        EXPECT_NEAR(c.torque ? change.y : change.x, c.expected, c.expected * 1e-3f);
        EXPECT_NEAR(c.torque ? change.x : change.y, 0, 1e-5f);
        // Each case puts its ball at the origin, so the last one has to go first or the two would
        // overlap and push each other apart.
        scene().DestroyImmediate(&rb->GameObject());
    }
}

// The push falls off in a straight line from the centre to the radius: at distance 1 it is 10 · (1
// - 1/4) = 7.5, at 3 it is 2.5, and at 5, beyond the radius, nothing. The bodies stand 10 apart
// along z so that they cannot touch.
TEST_F(RigidbodyTest, ExplosionWeakensWithDistanceAndStopsAtItsRadius) {
    struct Case {
        float distance, expected;
    };
    // Strength 10 over a radius of 4, as impulses on bodies of mass 1.
    const std::vector<Case> cases = {{1, 7.5f}, {2, 5}, {3, 2.5f}, {5, 0}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < cases.size(); ++i) {
        Rigidbody* rb =
            Ball("B" + std::to_string(i), {cases[i].distance, 0, 10.0f * static_cast<float>(i)}, 0.25f);
        rb->SetUseGravity(false);
        bodies.push_back(rb);
    }
    Step();
    for (size_t i = 0; i < cases.size(); ++i)
        bodies[i]->AddExplosionForce(10, {0, 0, 10.0f * static_cast<float>(i)}, 4, 0, ForceMode::Impulse);
    Step();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expected, 1e-3f);
        EXPECT_NEAR(bodies[i]->Velocity().y, 0, 1e-5f);
    }

    Rigidbody* lifted = Ball("Lifted", {2, 0, 100}, 0.25f);
    Rigidbody* far = Ball("Far", {50, 0, 200}, 0.25f);
    lifted->SetUseGravity(false);
    far->SetUseGravity(false);
    Step();
    // The upward modifier of 2 lowers the point the push comes from, so the direction is (2, 2, 0)
    // and x equals y. The strength still uses the true distance of 2, giving 10 · (1 - 2/4) = 5;
    // measured from the lowered point it would be about 2.9.
    lifted->AddExplosionForce(10, {0, 0, 100}, 4, 2, ForceMode::Impulse);
    // A radius of 0 turns the falloff off instead of dividing by zero, so a body 50 away gets the
    // full 10.
    far->AddExplosionForce(10, {0, 0, 200}, 0, 0, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(lifted->Velocity().Magnitude(), 5, 1e-3f) << "the modifier turns the push, not its strength";
    EXPECT_NEAR(lifted->Velocity().x, lifted->Velocity().y, 1e-3f) << "pushed from 2 below the centre";
    EXPECT_NEAR(far->Velocity().x, 10, 1e-3f) << "no radius: full strength anywhere";
}

TEST_F(RigidbodyTest, FrozenAxesNeitherMoveNorTurn) {
    Rigidbody* rb = Crate("Crate", {0, 1, 0});
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({5, 0, 5}, ForceMode::VelocityChange);
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    // The push acts off-centre, so it would turn an unfrozen crate as well as move it. It is also
    // needed for the z check: the velocity change of 5 alone would cover 2.5 in half a second,
    // short of the 5 demanded.
    rb->AddForceAtPosition({0, 0, 10}, {0.5f, 1.5f, 0}, ForceMode::Impulse);
    StepFor(0.5f);
    EXPECT_NEAR(PositionOf(rb).x, 0, 1e-5f);
    EXPECT_GT(PositionOf(rb).z, 5);
    EXPECT_NEAR(Quaternion::Angle(rb->GetTransform().Rotation(), Quaternion::Identity()), 0, 1e-3f);
    EXPECT_EQ(rb->AngularVelocity(), Vector3{});
}

TEST_F(RigidbodyTest, KinematicBodyMovesWhereToldAndPushesDynamicOnes) {
    Rigidbody* pusher = Crate("Pusher", {-2, 0.5f, 0});
    pusher->SetIsKinematic(true);
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    ball->SetUseGravity(false);
    Step();
    for (int i = 1; i <= 50; ++i) {
        // Each target lies 0.05 beyond the last. Covered in one step of 0.02 s, that is a speed of
        // 2.5, which the body must report and hand on to what it touches.
        pusher->MovePosition({-2 + 0.05f * static_cast<float>(i), 0.5f, 0});
        Step();
    }
    EXPECT_NEAR(PositionOf(pusher).x, 0.5f, 1e-4f);
    EXPECT_NEAR(PositionOf(pusher).y, 0.5f, 1e-6f) << "gravity does not act on kinematic bodies";
    EXPECT_NEAR(pusher->Velocity().x, 2.5f, 1e-3f);
    EXPECT_GT(PositionOf(ball).x, 1.4f) << "the ball was pushed ahead of the box";

    // Moving a kinematic body's transform from code is a move too: it pushes the same way.
    Rigidbody* other = Ball("Other", {2, 0.5f, 5});
    other->SetUseGravity(false);
    // The jump to the new lane gets a step of its own, so the sweep along x starts from a settled
    // pose and the measured push comes from the sweep.
    pusher->GetTransform().SetPosition({0.5f, 0.5f, 5});
    Step();
    for (int i = 1; i <= 30; ++i) {
        pusher->GetTransform().SetPosition({0.5f + 0.05f * static_cast<float>(i), 0.5f, 5});
        Step();
    }
    EXPECT_GT(other->Velocity().x, 1);
}

TEST_F(RigidbodyTest, BodiesFollowTheirObjectsLifeAndParent) {
    Floor();
    Rigidbody* ball = Ball("Ball", {0, 5, 0});
    Step(10);
    float heightWhenOff = PositionOf(ball).y;
    ball->GameObject().SetActive(false);
    EXPECT_EQ(World().BodyCount(), 0);
    Step(10);
    EXPECT_EQ(PositionOf(ball).y, heightWhenOff);
    // The ray starts at 10 and ends at y = 2. It would meet the ball near 4.8 but cannot reach the
    // floor, so a hit could come from nothing but the ball.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 8)) << "an inactive body is not in the world";

    ball->GameObject().SetActive(true);
    Step(10);
    EXPECT_LT(PositionOf(ball).y, heightWhenOff);
    // At 8.9 long the ray stops at y = 1.1, still above the floor, so the hit has to be the ball,
    // back in the world.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 9.4f - 0.5f));

    ball->SetEnabled(false);
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr)
        << "without its body the sphere turns static";
    ball->SetEnabled(true);

    // A body under a parent that code moves follows the move.
    SceneObject* rig = At("Rig", {0, 20, 0});
    Rigidbody* child = Ball("Child", {0, 20, 0});
    child->SetUseGravity(false);
    child->GetTransform().SetParent(&rig->GetTransform());
    Step();
    // Both objects start at the same place, so the child has no local offset and must end at the
    // parent's new x of 10, in the simulation as well as in its transform.
    rig->GetTransform().SetPosition({10, 20, 0});
    Step();
    EXPECT_NEAR(child->Position().x, 10, 1e-4f);
    EXPECT_NEAR(PositionOf(child).x, 10, 1e-4f);

    // A static shape moved under a body joins it.
    auto* loose = At("Loose", {10, 21, 0})->AddComponent<BoxCollider>();
    EXPECT_EQ(loose->AttachedRigidbody(), nullptr);
    loose->GetTransform().SetParent(&child->GetTransform());
    EXPECT_EQ(loose->AttachedRigidbody(), child);
    Step();
    // Weighed by volume: the unit cube 1 above against the sphere of radius 0.5.
    float sphere = 4.18879f * 0.125f;
    // The cube's volume is 1 and the sphere's 0.524, so the shared centre lies 1 / 1.524 = 0.656
    // above the sphere's.
    EXPECT_NEAR(child->WorldCenterOfMass().y, 20 + 1 / (1 + sphere), 1e-3f);

    scene().DestroyImmediate(&ball->GameObject());
    // The ball and the child were two bodies; destroying the ball leaves the child. The step after
    // it checks that the world still runs without the destroyed body.
    EXPECT_EQ(World().BodyCount(), 1);
    Step();
}

TEST_F(RigidbodyTest, CodeThatMovesADynamicBodyTeleportsItAndKeepsItsVelocity) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Step();
    // The jump of 10 must not be read as motion, which would be a speed of 500. Setting x back to
    // 0 also discards the first step's travel, so one more step at speed 1 ends at 0.02.
    rb->GetTransform().SetPosition({0, 10, 0});
    Step();
    EXPECT_NEAR(PositionOf(rb).y, 10, 1e-5f);
    EXPECT_NEAR(PositionOf(rb).x, 0.02f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f);
}

// The mass of 2 is shared equally between two equal spheres. With the spheres at -1 and 2 the
// centre is at 0.5, and after the right one moves to 3 it is at 1, while the object's origin stays
// at 0.
TEST_F(RigidbodyTest, CentreOfMassAndInertiaFollowTheColliders) {
    SceneObject* root = At("Dumbbell", {0, 0, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(2);
    SceneObject* left = At("Left", {-1, 0, 0}, root);
    SceneObject* right = At("Right", {2, 0, 0}, root);
    left->AddComponent<SphereCollider>()->SetRadius(0.5f);
    right->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Step();
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 0.5f, 1e-5f);
    // Two point-like halves 1.5 from the centre, plus each sphere's own 2/5 · m · r².
    EXPECT_NEAR(rb->InertiaTensor().y, 2 * (1 * 1.5f * 1.5f + 0.4f * 1 * 0.25f), 1e-4f);
    EXPECT_NEAR(rb->InertiaTensor().x, 2 * 0.4f * 0.25f, 1e-4f);

    right->GetTransform().SetLocalPosition({3, 0, 0});
    Step();
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 1, 1e-4f);
    EXPECT_NEAR(PositionOf(rb).x, 0, 1e-4f) << "re-centring keeps the object where it is";

    // Spinning about the centre of mass leaves it in place.
    rb->SetUseGravity(false);
    // The object's origin circles the centre of mass here, so the centre is what gets checked.
    // Height is left out because the body still carries the fall speed from the two steps before
    // gravity was switched off.
    rb->SetAngularVelocity({0, 2, 0});
    StepFor(1);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 1, 1e-3f);
    EXPECT_NEAR(rb->WorldCenterOfMass().z, 0, 1e-3f);
}

// Limbs of a ragdoll are like this: the shape hangs below the joint at the object's origin, and
// the body stands still, kinematic, until it is let go.
TEST_F(RigidbodyTest, MovingTheCentreOfMassOfAKinematicBodyDoesNotSetItMoving) {
    struct Case {
        const char* name;
        bool shiftLater;  // the shape moves off-centre after the body has stepped once
    };
    const std::vector<Case> cases = {{"built off-centre", false}, {"re-centred while kinematic", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per case keeps the limb of the first case from colliding with the second,
        // which is built at the same spot.
        NewScene();
        SceneObject* limb = At("Limb", {0, 2, 0});
        auto* box = limb->AddComponent<BoxCollider>();
        box->SetSize({0.1f, 0.4f, 0.1f});
        if (!c.shiftLater) box->SetCenter({0, -0.3f, 0});
        auto* rb = limb->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        Step();
        if (c.shiftLater) {
            box->SetCenter({0, -0.3f, 0});
            Step();
        }
        EXPECT_LT(rb->Velocity().Magnitude(), 1e-4f);

        rb->SetIsKinematic(false);
        Step();
        EXPECT_NEAR(rb->Velocity().y, -kG * kStep, 1e-3f) << "it falls from rest";
        EXPECT_NEAR(PositionOf(rb).y, 2 - kG * kStep * kStep, 1e-3f);
    }
}

// A body and its floor made while another application is current join their own scene's world:
// the body falls onto the floor, and still does once the other application is gone.
TEST_F(RigidbodyTest, ABodyMadeWhileAnotherApplicationRunsFallsInItsOwnWorld) {
    OtherApplication other;
    Floor();
    Rigidbody* rb = Ball("Ball", {0, 3, 0});
    StepFor(0.5f);
    const float afterHalfASecond = PositionOf(rb).y;
    EXPECT_LT(afterHalfASecond, 2.0f) << "it falls";
    // The ball is still in the air at this point: it needs about 0.71 s to drop 2.5, and 0.5 s
    // have passed. Ending the other application here therefore tests the rest of the fall as well
    // as the landing.
    other.End();
    StepFor(2);
    EXPECT_NEAR(PositionOf(rb).y, 0.5f, 0.05f) << "it lands on the floor made with it";
    EXPECT_EQ(World().BodyCount(), 1);
}

}  // namespace
}  // namespace Engine::Testing
