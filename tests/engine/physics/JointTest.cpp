/*
 * Holds bodies with a ConfigurableJoint and compares the poses they settle in with values worked
 * out by hand. The fixture's Driven makes a weightless cube with a joint, and its static helpers
 * set the motions and drives of the axes together. Tests then step the simulation, several of them
 * once before a target is set or a body is moved, so that the joints start from the pose they were
 * built in. Bodies that share a scene stand 5 or 10 apart along x to keep them from touching.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

using M = ConfigurableJointMotion;

class JointTest : public PhysicsTest {
protected:
    // A heavy cube held at its centre, so that the drives below stay well inside what one
    // step can follow.
    ConfigurableJoint* Driven(const std::string& name, Vector3 position,
                              Quaternion rotation = Quaternion::Identity()) {
        Rigidbody* rb = Crate(name, position, {2, 2, 2}, 10);
        // Without gravity the joint alone decides where the cube comes to rest. The test of the
        // force cap turns it on again.
        rb->SetUseGravity(false);
        rb->GetTransform().SetRotation(rotation);
        return rb->GameObject().AddComponent<ConfigurableJoint>();
    }
    // Overwrites all six motions, so a test that wants one of them different must set it after
    // this call.
    static void Motions(ConfigurableJoint* j, M linear, M angular) {
        j->SetXMotion(linear);
        j->SetYMotion(linear);
        j->SetZMotion(linear);
        j->SetAngularXMotion(angular);
        j->SetAngularYMotion(angular);
        j->SetAngularZMotion(angular);
    }
    static void AngularDrives(ConfigurableJoint* j, float spring, float damper) {
        j->SetAngularXDrive({spring, damper, FLT_MAX});
        j->SetAngularYZDrive({spring, damper, FLT_MAX});
    }
    // The default of FLT_MAX leaves the force practically unlimited; the force cap test passes
    // lower values.
    static void LinearDrives(ConfigurableJoint* j, float spring, float damper, float maximumForce = FLT_MAX) {
        j->SetXDrive({spring, damper, maximumForce});
        j->SetYDrive({spring, damper, maximumForce});
        j->SetZDrive({spring, damper, maximumForce});
    }
    Rigidbody* Body(ConfigurableJoint* j) { return j->GetComponent<Rigidbody>(); }
};

TEST_F(JointTest, DrivenJointTurnsTheBodyToTheInverseOfItsTargetInTheJointFrame) {
    struct Case {
        const char* name;
        Vector3 target;  // Euler degrees
        Quaternion rest;
        Vector3 axis, secondary;
    };
    const std::vector<Case> cases = {
        {"about the primary axis", {40, 0, 0}, Quaternion::Identity(), {1, 0, 0}, {0, 1, 0}},
        {"about the third axis", {0, 0, -35}, Quaternion::Identity(), {1, 0, 0}, {0, 1, 0}},
        {"about all three", {30, 20, 10}, Quaternion::Identity(), {1, 0, 0}, {0, 1, 0}},
        {"turned body, turned axes", {25, -15, 30}, Quaternion::Euler(0, 45, 0), {0, 1, 0}, {0, 0, 1}},
    };
    std::vector<ConfigurableJoint*> joints;
    for (size_t i = 0; i < cases.size(); ++i) {
        ConfigurableJoint* j = Driven(cases[i].name, {10.0f * static_cast<float>(i), 0, 0}, cases[i].rest);
        j->SetAxis(cases[i].axis);
        j->SetSecondaryAxis(cases[i].secondary);
        // Locked linear motions pin the anchor, while the free angles leave the turning to the
        // drives.
        Motions(j, M::Locked, M::Free);
        AngularDrives(j, 200, 40);
        joints.push_back(j);
    }
    Step();
    for (size_t i = 0; i < cases.size(); ++i)
        joints[i]->SetTargetRotation(Quaternion::Euler(cases[i].target));
    // The cube's moment of inertia is 10 * 2 * 2 / 6, about 6.67, so a damper of 40 makes the
    // swing die down at about 40 / (2 * 6.67) = 3 per second. After 4 seconds almost nothing of it
    // is left.
    StepFor(4);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Case& c = cases[i];
        // The joint frame as a rotation: its columns are the axis, the secondary axis and their cross.
        Vector3 x = c.axis, y = c.secondary, z = Vector3::Cross(x, y);
        // LookRotation takes the forward and up directions, here the third and the secondary axis;
        // right then falls on the primary axis. The assertion below confirms this before the frame
        // is used.
        Quaternion frame = Quaternion::LookRotation(z, y);
        ASSERT_LT(Vector3::Distance(frame * Vector3::Right(), x), 1e-4f);
        // The target is given in the joint frame, so its inverse is carried from there into the
        // body's frame and applied after the rest rotation. In the first case the rest and the
        // frame are both the identity, and a target of 40 degrees about x ends at -40.
        Quaternion expected =
            c.rest * frame * Quaternion::Inverse(Quaternion::Euler(c.target)) * Quaternion::Inverse(frame);
        EXPECT_LT(Quaternion::Angle(joints[i]->GetTransform().Rotation(), expected), 0.5f);
        EXPECT_NEAR(Vector3::Distance(PositionOf(joints[i]), {10.0f * static_cast<float>(i), 0, 0}), 0, 1e-3f)
            << "the Locked anchor holds";
    }
}

TEST_F(JointTest, DrivenJointMovesTheAnchorToTheTargetPosition) {
    ConfigurableJoint* toWorld = Driven("ToWorld", {0, 0, 0});
    Motions(toWorld, M::Free, M::Locked);
    LinearDrives(toWorld, 100, 40);
    // A joint turned by its axes moves along its own axes.
    ConfigurableJoint* turned = Driven("Turned", {10, 0, 0});
    // This makes the joint's x axis point up in the world, with its y axis along world -x.
    turned->SetAxis({0, 1, 0});
    turned->SetSecondaryAxis({-1, 0, 0});
    Motions(turned, M::Free, M::Locked);
    LinearDrives(turned, 100, 40);
    Step();
    toWorld->SetTargetPosition({0.5f, -0.2f, 0.3f});
    turned->SetTargetPosition({0.5f, 0, 0});
    // With a mass of 10 and a damper of 40 the error shrinks at about 40 / (2 * 10) = 2 per
    // second, which brings 0.5 well below the tolerance in 4 seconds.
    StepFor(4);
    EXPECT_LT(Vector3::Distance(PositionOf(toWorld), {0.5f, -0.2f, 0.3f}), 5e-3f);
    // 0.5 along the joint's own x is 0.5 upwards in the world. Unlike the rotation target, the
    // position target is not inverted.
    EXPECT_LT(Vector3::Distance(PositionOf(turned), {10, 0.5f, 0}), 5e-3f);
    EXPECT_LT(Quaternion::Angle(toWorld->GetTransform().Rotation(), Quaternion::Identity()), 0.1f);
}

TEST_F(JointTest, StifferSpringsConvergeFaster) {
    const float springs[] = {40, 160, 640};
    std::vector<ConfigurableJoint*> joints;
    for (int i = 0; i < 3; ++i) {
        ConfigurableJoint* j = Driven("J" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0});
        Motions(j, M::Locked, M::Free);
        // The damper grows with the root of spring times inertia, 6.67 for this cube. The three
        // joints thus have the same damping ratio of 0.25 and swing in the same shape, differing
        // only in pace.
        AngularDrives(j, springs[i], 0.5f * std::sqrt(springs[i] * 6.67f));
        joints.push_back(j);
    }
    Step();
    // Steps until each first comes within 3 degrees of its goal.
    auto reach = [&](const std::vector<ConfigurableJoint*>& js, Quaternion goal) {
        // -1 means not there yet. The joints overshoot and can leave the range again, so the check
        // for a negative entry below keeps the first arrival.
        std::vector<int> steps(js.size(), -1);
        // Runs the full 300 steps even when the goal has been reached, which gives the swinging
        // joints more time to calm down before the next part.
        for (int s = 0; s < 300; ++s) {
            Step();
            for (size_t i = 0; i < js.size(); ++i)
                if (steps[i] < 0 && Quaternion::Angle(js[i]->GetTransform().Rotation(), goal) < 3)
                    steps[i] = s;
        }
        return steps;
    };
    Quaternion target = Quaternion::Euler(60, 0, 0);
    for (auto* j : joints) j->SetTargetRotation(target);
    // The goal is the inverse, because that is where a target rotation takes the body.
    std::vector<int> steps = reach(joints, Quaternion::Inverse(target));
    for (int i = 0; i < 3; ++i) ASSERT_GE(steps[i], 0) << "spring " << springs[i] << " never got there";
    // Four times the spring halves the time to arrive, so a ratio of about 0.5 is expected; 0.7
    // leaves room for whole steps.
    EXPECT_LT(steps[1], steps[0] * 0.7f);
    EXPECT_LT(steps[2], steps[1] * 0.7f);

    // Scaling a spring while the game runs takes effect at once: the softest joint, made as
    // stiff as the stiffest, now gets back as fast as that one went.
    JointDrive stiff = joints[2]->AngularXDrive();
    joints[0]->SetAngularXDrive(stiff);
    joints[0]->SetTargetRotation(Quaternion::Identity());
    std::vector<int> back = reach({joints[0]}, Quaternion::Identity());
    // The way back is the same 60 degrees, so the two step counts can be compared directly.
    EXPECT_NEAR(back[0], steps[2], 2);
}

TEST_F(JointTest, MaximumForceCapsWhatADriveCanHold) {
    // Hanging from its joint under gravity (10 kg: 98.1 N of weight).
    struct Case {
        float maximumForce;
        bool holds;
    };
    // With 150 N or more the spring holds the weight at a sag of 98.1 / 1000, about 0.1. With 60 N
    // some 38 N are left over, which pull 10 kg down by about 7.6 in 2 seconds.
    const std::vector<Case> cases = {{FLT_MAX, true}, {150, true}, {60, false}};
    std::vector<ConfigurableJoint*> joints;
    for (size_t i = 0; i < cases.size(); ++i) {
        ConfigurableJoint* j = Driven("J" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0});
        Body(j)->SetUseGravity(true);
        Motions(j, M::Free, M::Locked);
        LinearDrives(j, 1000, 100, cases[i].maximumForce);
        joints.push_back(j);
    }
    StepFor(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].maximumForce);
        // No target is set, so the joint pulls towards the starting height of 0 and the sag is the
        // distance below it.
        float sag = -PositionOf(joints[i]).y;
        if (cases[i].holds) {
            EXPECT_LT(sag, 0.2f);
        } else {
            EXPECT_GT(sag, 2);
        }
    }
}

TEST_F(JointTest, LimitedAnglesStopWherePushedAgainst) {
    struct Case {
        const char* name;
        Vector3 axis, secondary;
        int limited;     // 3 = angular x, 4 = y, 5 = z
        float push;      // sideways acceleration of the hanging arm, far beyond what gravity balances
        float expected;  // degrees about world z
    };
    // Each joint turns about world z through the limited motion; the others are Locked.
    const std::vector<Case> cases = {
        {"x, high limit", {0, 0, 1}, {0, 1, 0}, 3, 40, 20},
        {"x, low limit", {0, 0, 1}, {0, 1, 0}, 3, -40, -10},
        {"y", {1, 0, 0}, {0, 0, 1}, 4, 40, 15},
        {"z", {1, 0, 0}, {0, 1, 0}, 5, -40, -25},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        float x = 5.0f * static_cast<float>(i);
        Rigidbody* holder = Crate(std::string("Holder ") + c.name, {x, 5, 0});
        holder->SetIsKinematic(true);
        Rigidbody* arm = Crate(std::string("Arm ") + c.name, {x, 3, 0}, {0.2f, 2, 0.2f});
        auto* hinge = arm->GameObject().AddComponent<ConfigurableJoint>();
        hinge->SetConnectedBody(holder);
        // The top end of the arm: its centre is at y = 3 and it is 2 long, so the anchor sits at y
        // = 4.
        hinge->SetAnchor({0, 1, 0});
        hinge->SetAxis(c.axis);
        hinge->SetSecondaryAxis(c.secondary);
        Motions(hinge, M::Locked, M::Locked);
        // Comes after the call that locks all motions, which would undo it.
        if (c.limited == 3) hinge->SetAngularXMotion(M::Limited);
        if (c.limited == 4) hinge->SetAngularYMotion(M::Limited);
        if (c.limited == 5) hinge->SetAngularZMotion(M::Limited);
        // All the limits are set in each case, with different sizes, so a joint that used the
        // wrong one would stop at a visibly different angle.
        hinge->SetLowAngularXLimit({-10, 0});
        hinge->SetHighAngularXLimit({20, 0});
        hinge->SetAngularYLimit({15, 0});
        hinge->SetAngularZLimit({25, 0});
        Step();
        // The anchor at y = 4 is 1 below the holder's centre at y = 5. The test never sets this
        // value; the joint derives it.
        EXPECT_LT(Vector3::Distance(hinge->ConnectedAnchor(), {0, -1, 0}), 1e-4f)
            << "worked out from the rest pose";
        for (int s = 0; s < 100; ++s) {
            // A force acts for one step, so it is added again before each. A push of 40 against
            // gravity of 9.81 would balance at about 76 degrees, far beyond the largest limit of
            // 25.
            arm->AddForce({c.push, 0, 0}, ForceMode::Acceleration);
            Step();
        }
        Vector3 down = arm->GetTransform().TransformDirection(Vector3::Down());
        // The arm's own downward direction gives the angle: hanging straight it is 0, and a swing
        // towards +x counts as positive. The factor turns radians into degrees.
        float angle = std::atan2(down.x, -down.y) * 57.2957795f;
        EXPECT_NEAR(angle, c.expected, 1.5f);
        EXPECT_LT(Vector3::Distance(arm->GetTransform().TransformPoint({0, 1, 0}), {x, 4, 0}), 0.01f);
    }
}

TEST_F(JointTest, ConnectedBodyDragsItsJointAlong) {
    Rigidbody* holder = Crate("Holder", {0, 5, 0});
    holder->SetIsKinematic(true);
    Rigidbody* arm = Crate("Arm", {0, 3, 0}, {0.2f, 2, 0.2f});
    auto* joint = arm->GameObject().AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(holder);
    joint->SetAnchor({0, 1, 0});
    Motions(joint, M::Locked, M::Free);
    Step();
    for (int s = 1; s <= 50; ++s) {
        // 50 steps of 0.04 bring the holder to x = 2. It is kinematic, so the weight of the arm
        // does not hold it back.
        holder->MovePosition({0.04f * static_cast<float>(s), 5, 0});
        Step();
    }
    StepFor(1);
    // The arm may still swing, as its angles are free, so the check is on its top end, which must
    // stay 1 below the holder.
    EXPECT_LT(Vector3::Distance(arm->GetTransform().TransformPoint({0, 1, 0}), {2, 4, 0}), 0.02f);
}

TEST_F(JointTest, ProjectionPullsAFarStrayedBodyBack) {
    ConfigurableJoint* loose = Driven("Loose", {0, 0, 0});
    ConfigurableJoint* projected = Driven("Projected", {10, 0, 0});
    for (auto* j : {loose, projected}) Motions(j, M::Locked, M::Locked);
    projected->SetProjectionMode(JointProjectionMode::PositionAndRotation);
    // Sets how far the body may stray before it is put back: 0.1 in distance and, on the next
    // line, 5 degrees in angle.
    projected->SetProjectionDistance(0.1f);
    projected->SetProjectionAngle(5);
    Step();
    for (auto* j : {loose, projected}) {
        Vector3 p = PositionOf(j);
        // Placing the transform directly moves the body 3 up and turns it 60 degrees without going
        // through the solver, far beyond both projection limits.
        j->GetTransform().SetPosition(p + Vector3{0, 3, 0});
        j->GetTransform().SetRotation(Quaternion::Euler(0, 0, 60));
    }
    Step();
    // A single step is not enough for the joint without projection to bring its body back, which
    // shows that the other result is due to projection.
    EXPECT_GT(PositionOf(loose).y, 1);
    // The projection distance of 0.1 plus a small margin; the angle below is likewise 5 degrees
    // plus 0.5.
    EXPECT_NEAR(PositionOf(projected).y, 0, 0.11f);
    EXPECT_LT(Quaternion::Angle(projected->GetTransform().Rotation(), Quaternion::Identity()), 5.5f);
}

TEST_F(JointTest, JointsStartAgainWhenEnabledAndFallBackToTheWorldWithoutTheirBody) {
    Rigidbody* holder = Crate("Holder", {0, 5, 0});
    holder->SetIsKinematic(true);
    Rigidbody* weight = Crate("Weight", {0, 3, 0});
    auto* joint = weight->GameObject().AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(holder);
    Motions(joint, M::Locked, M::Locked);
    StepFor(0.5f);
    EXPECT_TRUE(joint->IsActive());
    EXPECT_NEAR(PositionOf(weight).y, 3, 0.01f);

    joint->SetEnabled(false);
    EXPECT_FALSE(joint->IsActive());
    StepFor(0.3f);
    float fallen = PositionOf(weight).y;
    // A free fall of 0.3 seconds covers about 0.44, so the body should be near 2.56.
    EXPECT_LT(fallen, 2.8f);
    // Clears the speed of the fall, so that the joint takes over a body at rest and the height can
    // be compared closely.
    weight->SetVelocity({});
    joint->SetEnabled(true);  // holds it where it is now
    StepFor(0.5f);
    EXPECT_NEAR(PositionOf(weight).y, fallen, 0.02f);

    // The joint outlives the body it was connected to. It has to stay active and keep the weight
    // at its present height, neither letting go nor pulling it elsewhere.
    scene().DestroyImmediate(&holder->GameObject());
    StepFor(0.5f);
    EXPECT_TRUE(joint->IsActive());
    EXPECT_NEAR(PositionOf(weight).y, fallen, 0.02f) << "now held by the world";
}

// A joint added while another application is current drives its body in the body's own world,
// before and after the other application is gone.
TEST_F(JointTest, AJointMadeWhileAnotherApplicationRunsDrivesItsBody) {
    Rigidbody* rb = Crate("Driven", {0, 0, 0}, {2, 2, 2}, 10);
    rb->SetUseGravity(false);
    // The body exists before the other application and the joint is added after it, so the joint
    // has to find its world through the body and not through the current application.
    OtherApplication other;
    auto* joint = rb->GameObject().AddComponent<ConfigurableJoint>();
    Motions(joint, M::Free, M::Locked);
    LinearDrives(joint, 100, 40);
    joint->SetTargetPosition({0.5f, 0, 0});
    StepFor(4);
    EXPECT_LT(Vector3::Distance(PositionOf(joint), {0.5f, 0, 0}), 5e-3f);
    other.End();
    // Changes both x and y, so the drives must move the body along two axes after the other
    // application has ended.
    joint->SetTargetPosition({0, 0.5f, 0});
    StepFor(4);
    EXPECT_LT(Vector3::Distance(PositionOf(joint), {0, 0.5f, 0}), 5e-3f);
}

}  // namespace
}  // namespace Engine::Testing
