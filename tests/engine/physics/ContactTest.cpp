/*
 * Checks which contact and trigger callbacks reach which objects, and how often. Tests attach a
 * ContactLog to the objects of interest, step the world and compare the log's list of messages, so
 * the order and the number of callbacks both count. Floors and zones have no body of their own,
 * while balls are moved by the simulation and probes by the test. Later tests change layers,
 * trigger flags and enabled states between steps, and destroy objects from inside a callback.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

class ContactTest : public PhysicsTest {
protected:
    // Kinematic, so that the test decides where it is in every step.
    Rigidbody* Probe(const std::string& name, Vector3 position) {
        Rigidbody* rb = Ball(name, position, 0.25f);
        rb->SetIsKinematic(true);
        return rb;
    }
    BoxCollider* Zone(const std::string& name, Vector3 position) {
        auto* box = At(name, position)->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        return box;
    }
};

TEST_F(ContactTest, LandingRaisesOneEnterOnEachSideWithContactPointsAndRelativeVelocity) {
    BoxCollider* floor = Floor();
    auto* floorLog = floor->GameObject().AddComponent<ContactLog>();
    Rigidbody* ball = Ball("Ball", {0, 2, 0});
    auto* ballLog = ball->GameObject().AddComponent<ContactLog>();
    StepFor(3);

    ASSERT_EQ(ballLog->Kinds(), std::vector<std::string>{"enter Floor"}) << "resting must not re-enter";
    ASSERT_EQ(floorLog->Kinds(), std::vector<std::string>{"enter Ball"});
    const Collision& seenByBall = ballLog->entries[0].collision;
    EXPECT_EQ(seenByBall.collider, floor);
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GE(seenByBall.ContactCount(), 1);
    const ContactPoint& p = seenByBall.GetContact(0);
    EXPECT_NEAR(p.point.x, 0, 1e-3f);
    EXPECT_NEAR(p.point.y, 0, 0.05f);
    EXPECT_NEAR(p.normal.y, 1, 1e-3f) << "points from the floor towards the ball";
    EXPECT_EQ(p.thisCollider, ball->GetComponent<SphereCollider>());
    EXPECT_EQ(p.otherCollider, floor);
    // Dropped from 1.5 above the floor: about sqrt(2 g h) = 5.4 on impact.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, 5.4f, 0.3f);
    EXPECT_GT(seenByBall.impulse.y, 0);

    // The floor sees the same contact mirrored: the normal and the relative velocity change sign.
    // The ball's value was positive although it fell, so it is the other side's velocity minus
    // one's own.
    const Collision& seenByFloor = floorLog->entries[0].collision;
    EXPECT_EQ(seenByFloor.rigidbody, ball);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-5f);

    // Jumping away ends the contact without a bounce; the next step reports it as an exit, whose
    // collision carries no points.
    ball->GetTransform().SetPosition({0, 5, 0});
    Step();
    EXPECT_EQ(ballLog->Kinds(), (std::vector<std::string>{"enter Floor", "exit Floor"}));
    EXPECT_EQ(floorLog->Kinds(), (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog->entries[1].collision.ContactCount(), 0);
}

TEST_F(ContactTest, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
    BoxCollider* floor = Floor();
    SceneObject* root = At("Root", {0, 1, 0});
    // The root has the body but no shape, so the contact comes from the foot's box; both logs get
    // it, and thisCollider names the box.
    root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactLog>();
    SceneObject* foot = At("Foot", {0, 0.6f, 0}, root);
    foot->AddComponent<BoxCollider>()->SetSize({0.5f, 0.2f, 0.5f});
    auto* footLog = foot->AddComponent<ContactLog>();
    StepFor(1);
    EXPECT_EQ(rootLog->Kinds(), std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(footLog->Kinds(), std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(rootLog->entries[0].collision.GetContact(0).thisCollider, foot->GetComponent<BoxCollider>());
    EXPECT_EQ(rootLog->entries[0].collision.collider, floor);
}

TEST_F(ContactTest, TriggersReportEachEntryAndExitOnceToBothSides) {
    BoxCollider* zone = Zone("Zone", {0, 0, 0});
    auto* zoneLog = zone->GameObject().AddComponent<ContactLog>();
    zoneLog->SetEnabled(false);  // callbacks reach disabled behaviours too
    Rigidbody* probe = Probe("Probe", {-3, 0, 0});
    auto* probeLog = probe->GameObject().AddComponent<ContactLog>();
    // In, linger, out, and again.
    const std::vector<float> path = {-3, -1, -0.5f, 0, 0, 0, 0.2f, 0, 1, 3, 1, 0, -3};
    // The probe crosses the zone to x = 3, then returns to -3. Several steps inside must add
    // nothing, so the two crossings give two pairs of messages.
    for (float x : path) {
        probe->MovePosition({x, 0, 0});
        Step();
    }
    const std::vector<std::string> seenByZone = {"trigger enter Probe", "trigger exit Probe",
                                                 "trigger enter Probe", "trigger exit Probe"};
    EXPECT_EQ(zoneLog->Kinds(), seenByZone);
    EXPECT_EQ(probeLog->Kinds(), (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone",
                                                           "trigger enter Zone", "trigger exit Zone"}));
    EXPECT_FALSE(zone->GetComponent<BoxCollider>()->AttachedRigidbody());
}

TEST_F(ContactTest, ShapesWithoutABodyNeverReportEachOther) {
    Zone("Zone", {0, 0, 0});
    // Overlaps the zone from the start, but neither of the two has a Rigidbody.
    SceneObject* inside = At("Inside", {0, 0, 0});
    inside->AddComponent<SphereCollider>();
    auto* log = inside->AddComponent<ContactLog>();
    StepFor(0.5f);
    EXPECT_TRUE(log->entries.empty());

    // A resting dynamic body inside a trigger enters once.
    Floor(-0.5f);
    // The floor's top is at -0.5, so this ball of radius 0.2 comes to rest at -0.3, still inside
    // the pad.
    Rigidbody* ball = Ball("Ball", {2, 0, 0}, 0.2f);
    auto* ballLog = ball->GameObject().AddComponent<ContactLog>();
    Zone("Pad", {2, -0.4f, 0});
    StepFor(2);
    EXPECT_EQ(ballLog->Kinds(), (std::vector<std::string>{"trigger enter Pad", "enter Floor"}));
}

TEST_F(ContactTest, TriggersOnABodysChildFollowTheBodyAndReportToIt) {
    Zone("Zone", {5, 0, 0});
    Rigidbody* carrier = Probe("Carrier", {0, 0, 0});
    SceneObject* sensor = At("Sensor", {0, 2, 0}, &carrier->GameObject());
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    auto* carrierLog = carrier->GameObject().AddComponent<ContactLog>();
    Step();
    EXPECT_EQ(sphere->AttachedRigidbody(), carrier);
    // Puts the sensor, 2 above the carrier, at (5, 0, 0), the centre of the zone.
    carrier->MovePosition({5, -2, 0});
    Step(2);
    // The carrier's own sphere is far below the zone; only the sensor reaches it.
    EXPECT_EQ(carrierLog->Kinds(), std::vector<std::string>{"trigger enter Zone"});
}

TEST_F(ContactTest, IgnoredLayerPairsPassThroughEachOther) {
    BoxCollider* floor = Floor();
    floor->GameObject().SetLayer(9);
    // The pair has no order: it is set as 8, 9 and read back as 9, 8.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Rigidbody* ghost = Ball("Ghost", {0, 1, 0});
    ghost->GameObject().SetLayer(8);
    Rigidbody* solid = Ball("Solid", {3, 1, 0});
    StepFor(1);
    EXPECT_LT(PositionOf(ghost).y, -1);
    EXPECT_NEAR(PositionOf(solid).y, 0.5f, 0.02f);

    // Back on: the pair collides again, also for bodies already in the world.
    Physics::IgnoreLayerCollision(8, 9, false);
    ghost->GetTransform().SetPosition({0, 1, 0});
    ghost->SetVelocity({});
    StepFor(1);
    EXPECT_NEAR(PositionOf(ghost).y, 0.5f, 0.02f);

    // A layer change made by code takes effect in the next step.
    Physics::IgnoreLayerCollision(8, 9);
    solid->GameObject().SetLayer(8);
    // A body at rest may be asleep, and a sleeping one might not notice that its floor no longer
    // holds it.
    solid->WakeUp();
    StepFor(1);
    EXPECT_LT(PositionOf(solid).y, -1);
}

TEST_F(ContactTest, ShapesSwitchedOffOrToTriggersStopHoldingBodies) {
    BoxCollider* floor = Floor();
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    auto* log = ball->GameObject().AddComponent<ContactLog>();
    Floor(-3)->GameObject().SetName("Basement");
    StepFor(1);
    // Becoming a trigger ends the solid contact and starts a trigger one, so the list below has an
    // exit and a new enter for the same floor.
    floor->SetIsTrigger(true);
    StepFor(1.5f);
    EXPECT_NEAR(PositionOf(ball).y, -2.5f, 0.02f) << "fell through onto the basement";
    EXPECT_EQ(log->Kinds(), (std::vector<std::string>{"enter Floor", "exit Floor", "trigger enter Floor",
                                                      "trigger exit Floor", "enter Basement"}));
    // A disabled shape is gone for good, without an exit.
    scene().FindObject("Basement")->GetComponent<BoxCollider>()->SetEnabled(false);
    StepFor(1);
    EXPECT_LT(PositionOf(ball).y, -4);
    // Still the five messages from above: losing the basement added none.
    EXPECT_EQ(log->entries.size(), 5u);
}

// Removes whatever it touches, from inside the callback.
class Eraser : public Behaviour {
public:
    // The object goes away while the step's callbacks are being delivered, so the engine has to
    // cope with its absence for the rest of them.
    void OnCollisionEnter(const Collision& c) override { GetScene().DestroyImmediate(c.gameObject); }
};

TEST_F(ContactTest, CallbacksMayDestroyWhatTheyTouch) {
    std::vector<Rigidbody*> balls;
    // Same height and 1.2 apart, so the balls of radius 0.5 do not touch one another and land
    // together, which leaves several contacts to deliver when the first callback destroys a ball.
    for (int i = 0; i < 3; ++i)
        balls.push_back(Ball("Ball" + std::to_string(i), {1.2f * static_cast<float>(i), 1, 0}));
    Floor()->GameObject().AddComponent<Eraser>();
    StepFor(1);
    // The floor has no body, so zero means that all three balls are gone.
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(scene().FindObject("Ball1"), nullptr);
}

}  // namespace
}  // namespace Engine::Testing
