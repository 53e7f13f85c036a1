/*
 * Tests how reference transforms and a stick's deflection steer physics joints, first one
 * component at a time and then as a complete two-bone thumb. The basic fixture builds bones and
 * hinges them with locked linear motion, so angular springs alone move them. The thumb fixture
 * adds the chain in front: the knob feeds a dummy stick, the blend passes its output to an
 * animator, the animated reference bones give the joint targets, and the springs pull the
 * simulated bones there. Target copying happens in the physics step, so the tests let enough frame
 * time pass before they look.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "src/control/CJDrivesManipulator.h"
#include "src/control/ConfigurableJointTargetPosRotAssign.h"
#include "src/control/JoystickDummy.h"
#include "src/control/RootRbAnimBlendControl.h"
#include "tests/src/control/ControlTestSupport.h"

namespace {

using ControlTest::Near;
using Engine::ConfigurableJoint;
using Engine::ConfigurableJointMotion;
using Engine::JointDrive;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// Helpers shared by the single-component tests and the thumb rig. Bone makes the body and Knuckle
// hinges it; Knuckle relies on the one-unit bone length for its anchor.
class JointRigTest : public Engine::Testing::EngineTest {
protected:
    // A finger bone one unit long standing on +y, pivoting about its lower end.
    Engine::SceneObject* Bone(const std::string& name, Vector3 centre) {
        Engine::SceneObject* bone = Make(name);
        bone->GetTransform().SetPosition(centre);
        bone->AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 1, 0.2f});
        auto* body = bone->AddComponent<Engine::Rigidbody>();
        // Without gravity the springs need not carry any weight, so a bone at rest can reach its
        // target angle without sagging.
        body->SetUseGravity(false);
        body->SetMass(0.2f);
        return bone;
    }
    // Holds the bone's lower end to `to` (the world when null) and lets it only turn, pulled by
    // the two angular springs.
    ConfigurableJoint* Knuckle(Engine::SceneObject* bone, Engine::Rigidbody* to, float spring, float damper) {
        auto* joint = bone->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(to);
        // Half the bone's length below its centre, which is the lower end.
        joint->SetAnchor({0, -0.5f, 0});
        joint->SetXMotion(ConfigurableJointMotion::Locked);
        joint->SetYMotion(ConfigurableJointMotion::Locked);
        joint->SetZMotion(ConfigurableJointMotion::Locked);
        // The third value is the maximum force, set so high that it does not cap the spring in
        // these tests.
        joint->SetAngularXDrive({spring, damper, 1e6f});
        joint->SetAngularYZDrive({spring, damper, 1e6f});
        return joint;
    }
};

TEST_F(JointRigTest, TargetsAreCopiedInThePhysicsStepOnlyForTheFlaggedParts) {
    struct Case {
        bool followPos, followRot;
    };
    const std::vector<Case> cases = {{true, false}, {false, true}, {true, true}, {false, false}};
    // Distinct start values, unlike anything the reference holds, so that a target which should
    // stay alone cannot match by chance.
    const Vector3 untouchedPos{7, 7, 7};
    const Quaternion untouchedRot = Quaternion::Euler(0, 45, 0);

    Engine::SceneObject* parent = Make("ReferenceParent");
    parent->GetTransform().SetPosition({0, 2, 0});
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));
    Engine::Transform& reference = Make("Reference", parent)->GetTransform();
    // The parent's quarter turn about z carries (1, 0, 0) to (0, 1, 0), and its own position adds
    // (0, 2, 0), so the world position is (0, 3, 0).
    reference.SetLocalPosition({1, 0, 0});
    reference.SetLocalRotation(Quaternion::Euler(20, 0, 10));

    auto* assign = Make("Assign")->AddComponent<ConfigurableJointTargetPosRotAssign>();
    std::vector<ConfigurableJoint*> joints;
    for (size_t i = 0; i < cases.size(); ++i) {
        Engine::SceneObject* bone = Bone("Bone" + std::to_string(i), {float(i) * 2, 0, 0});
        ConfigurableJoint* joint = Knuckle(bone, nullptr, 10, 1);
        joint->SetTargetPosition(untouchedPos);
        joint->SetTargetRotation(untouchedRot);
        joints.push_back(joint);
        // One component serves every case through its list, so a flag leaking from one unit to the
        // next would show up as well.
        assign->cJPosRotFollowUnits.push_back({joint, &reference, cases[i].followPos, cases[i].followRot});
    }
    // A unit whose joint is gone is skipped, not a crash.
    assign->cJPosRotFollowUnits.push_back({nullptr, &reference, true, true});

    Frame(0.01f);  // shorter than a physics step: nothing is copied yet
    for (ConfigurableJoint* joint : joints) EXPECT_EQ(joint->TargetPosition(), untouchedPos);

    // The two frames add up to 0.02 s, enough for the first physics step.
    Frame(0.01f);
    const Vector3 world = reference.Position();
    // Stops the test here if the set-up is off, since the checks below take this position as their
    // expected value.
    ASSERT_TRUE(Near(world, {0, 3, 0}));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pos " << cases[i].followPos << " rot " << cases[i].followRot);
        // The position target is the reference's world position, whereas the rotation target below
        // comes from its local rotation.
        EXPECT_TRUE(Near(joints[i]->TargetPosition(), cases[i].followPos ? world : untouchedPos));
        // The local rotation, not the world one, inverted.
        const Quaternion expected =
            cases[i].followRot ? Quaternion::Inverse(reference.LocalRotation()) : untouchedRot;
        EXPECT_LT(Quaternion::Angle(joints[i]->TargetRotation(), expected), 0.01f);
    }
}

TEST_F(JointRigTest, SpringsScaleWithTheDeflectionLengthFromTheRecordedValues) {
    struct Case {
        float factor;
        Vector2 output;
        float scale;
    };
    // The scale is 1 + (factor - 1) * length, with the length capped at 1. For factor 3 and output
    // (0.3, -0.4) that is 1 + 2 * 0.5 = 2, so a spring of 100 becomes 200.
    const std::vector<Case> cases = {
        {1, {0.6f, 0.8f}, 1},   // a factor of 1 never changes anything
        {3, {0.3f, -0.4f}, 2},  // length 0.5: halfway to three times
        {3, {1.4f, 0}, 3},      // lengths above 1 count as 1
        {0.5f, {0, -1}, 0.5f},  // softening
        {3, {0, 0}, 1},
    };
    Engine::Transform& knob = Make("Knob", Make("Centre"))->GetTransform();
    auto* dummy = Make("Dummy")->AddComponent<JoystickDummy>();
    dummy->knob = &knob;
    dummy->radius = 2;  // so an output of 1.4 can be reached
    ConfigurableJoint* a = Knuckle(Bone("A", {0, 0, 0}), nullptr, 100, 7);
    ConfigurableJoint* b = Knuckle(Bone("B", {3, 0, 0}), nullptr, 10, 3);
    // Gives b different springs on its two drives, 10 and 40, so that mixing up the two recordings
    // would be noticed.
    b->SetAngularYZDrive({40, 5, 500});
    auto* drives = Make("Drives")->AddComponent<CJDrivesManipulator>();
    // The null entry still takes a place in the recordings, with value 0, which keeps their
    // indexes in line with the list.
    drives->cjs = {a, b, nullptr};
    drives->joystickDummy = dummy;
    // The start values are recorded during this first frame, before any case changes the factor or
    // moves the knob.
    Frame();
    EXPECT_EQ(drives->initialDriveXvalues, (std::vector<float>{100, 10, 0}));
    EXPECT_EQ(drives->initialDriveYZvalues, (std::vector<float>{100, 40, 0}));

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "factor " << c.factor << " output " << c.output.x << ", " << c.output.y);
        drives->multiplicationFac = c.factor;
        // The dummy divides by its radius, so the wanted output is multiplied by it first: 1.4
        // needs the knob at 2.8.
        knob.SetLocalPosition(Vector3{0, c.output.y, c.output.x} * dummy->radius);
        // A spring changed while running is overwritten from the recording.
        a->SetAngularXDrive({999, 7, 1e6f});
        Frames(2);
        EXPECT_NEAR(a->AngularXDrive().positionSpring, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(a->AngularYZDrive().positionSpring, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(b->AngularXDrive().positionSpring, 10 * c.scale, 1e-3f);
        EXPECT_NEAR(b->AngularYZDrive().positionSpring, 40 * c.scale, 1e-3f);
        // Dampers and maximum forces pass through unchanged, for b as well as for a below.
        EXPECT_FLOAT_EQ(b->AngularYZDrive().positionDamper, 5);
        EXPECT_FLOAT_EQ(b->AngularYZDrive().maximumForce, 500);
        EXPECT_FLOAT_EQ(a->AngularXDrive().positionDamper, 7);
    }

    // A joint put in the list after start has nothing recorded and is left alone.
    ConfigurableJoint* late = Knuckle(Bone("Late", {6, 0, 0}), nullptr, 50, 1);
    // It lands at index 3, while the recordings made at the start hold only indexes 0 to 2.
    drives->cjs.push_back(late);
    Frames(2);
    EXPECT_FLOAT_EQ(late->AngularXDrive().positionSpring, 50);
}

// The whole rig: a knob moved by the player's stick is read by a dummy stick, whose smoothed
// output blends the poses of an animated reference hand; the joints of the simulated two-bone
// thumb take their targets from the reference bones and the springs stiffen with the deflection.
class ThumbRigTest : public JointRigTest {
protected:
    // Degrees about z. The distal bend is counted relative to the proximal bone, so at full
    // deflection the outer bone leans 50 degrees in the world.
    static constexpr float kProximalBend = 30;
    static constexpr float kDistalBend = 20;

    void SetUp() override {
        JointRigTest::SetUp();
        // The animator sits on this object, and the clips address the bones by path below it, so
        // the names Proximal and Distal must match the curve paths in BuildController.
        Engine::SceneObject* refRoot = Make("ReferenceHand");
        refProximal = &Make("Proximal", refRoot)->GetTransform();
        refDistal = &Make("Distal", &refProximal->GameObject())->GetTransform();
        refDistal->SetLocalPosition({0, 1, 0});
        // Has to come before SetController, which is given the raw pointer created here.
        BuildController();
        auto* animator = refRoot->AddComponent<Engine::Animator>();
        animator->SetController(controller.get());

        knob = &Make("Knob", Make("Centre"))->GetTransform();
        auto* dummy = Make("Dummy")->AddComponent<JoystickDummy>();
        dummy->knob = knob;
        auto* blend = Make("Blend")->AddComponent<RootRbAnimBlendControl>();
        blend->anim = animator;
        blend->joystickDummy = dummy;

        // The bones stand end to end: this one covers y from 0 to 1 and the next from 1 to 2, so
        // the second hinge is at the top of the first bone.
        proximal = Bone("ThumbProximal", {0, 0.5f, 0});
        distal = Bone("ThumbDistal", {0, 1.5f, 0});
        proximalJoint = Knuckle(proximal, nullptr, 40, 2);
        // Connected to the proximal body instead of the world, so the outer bone's target is an
        // angle relative to the inner one, just like the reference bone's local rotation.
        distalJoint = Knuckle(distal, proximal->GetComponent<Engine::Rigidbody>(), 40, 2);

        auto* assign = Make("Assign")->AddComponent<ConfigurableJointTargetPosRotAssign>();
        // Only rotations are copied, as the hinges lock all linear motion.
        assign->cJPosRotFollowUnits = {{proximalJoint, refProximal, false, true},
                                       {distalJoint, refDistal, false, true}};
        drives = Make("Drives")->AddComponent<CJDrivesManipulator>();
        drives->cjs = {proximalJoint, distalJoint};
        // At full deflection the scale is 1 + (2 - 1) * 1 = 2, which takes the springs from 40 to
        // 80.
        drives->multiplicationFac = 2;
        drives->joystickDummy = dummy;
    }

    // Rest in the middle; pushing right bends both bones towards +x, left towards −x.
    void BuildController() {
        // Makes a clip that holds one fixed pose and returns a plain pointer to it. The clips
        // vector owns it; when that vector grows it moves the owning pointers, not the clips, so
        // earlier results stay valid.
        auto pose = [this](const std::string& name, float proximalZ, float distalZ) {
            auto clip = std::make_unique<Engine::AnimationClip>();
            clip->SetName(name);
            clip->SetCurve("Proximal", Engine::ClipProperty::RotationZ,
                           Engine::AnimationCurve::Constant(0, 1, proximalZ));
            clip->SetCurve("Proximal/Distal", Engine::ClipProperty::RotationZ,
                           Engine::AnimationCurve::Constant(0, 1, distalZ));
            // The curves span one second but a pose is held for longer, so the clip has to repeat.
            clip->loop = true;
            clips.push_back(std::move(clip));
            return clips.back().get();
        };
        controller = std::make_unique<Engine::AnimatorController>();
        controller->parameters = {{"BlendX", Engine::AnimatorParameterType::Float, {}},
                                  {"BlendY", Engine::AnimatorParameterType::Float, {}}};
        Engine::AnimatorState steer;
        steer.name = "Steer";
        steer.blend.x = "BlendX";
        steer.blend.y = "BlendY";
        // A negative turn about z tips an upright bone towards +x, hence the minus signs for
        // Right. Up and Down repeat the rest pose, so stick y alone bends nothing.
        steer.blend.motions = {{pose("Rest", 0, 0), {0, 0}},
                               {pose("Right", -kProximalBend, -kDistalBend), {1, 0}},
                               {pose("Left", kProximalBend, kDistalBend), {-1, 0}},
                               {pose("Up", 0, 0), {0, 1}},
                               {pose("Down", 0, 0), {0, -1}}};
        controller->states = {steer};
        // Comes last, when the parameters and the state that refers to them by name are in place.
        controller->Resolve();
    }

    // The knob glides to `local` over half a second, then stays.
    void MoveKnob(Vector3 local, float holdSeconds) {
        const Vector3 from = knob->LocalPosition();
        // Counts from 1 to 30 so that the last step has a factor of exactly 1 and the knob ends on
        // the requested point.
        for (int i = 1; i <= 30; ++i) {
            knob->SetLocalPosition(Vector3::Lerp(from, local, i / 30.0f));
            Frame();
        }
        Frames(int(holdSeconds * 60));
    }
    Quaternion ProximalRotation() const { return proximal->GetTransform().Rotation(); }
    // Takes the proximal bone's turn out of the distal one's world rotation, leaving the bend at
    // the second hinge, which can be compared with kDistalBend.
    Quaternion DistalRelative() const {
        return Quaternion::Inverse(ProximalRotation()) * distal->GetTransform().Rotation();
    }
    // The tip is half a bone length above the distal centre. At full bend to the right its x is
    // about sin 30 + sin 50 = 0.5 + 0.77 = 1.27.
    float TipX() const { return distal->GetTransform().TransformPoint({0, 0.5f, 0}).x; }

    // Declared before the controller and so destroyed after it, which matters because the
    // controller's motions point to these clips.
    std::vector<std::unique_ptr<Engine::AnimationClip>> clips;
    std::unique_ptr<Engine::AnimatorController> controller;
    Engine::Transform* refProximal = nullptr;
    Engine::Transform* refDistal = nullptr;
    Engine::Transform* knob = nullptr;
    Engine::SceneObject* proximal = nullptr;
    Engine::SceneObject* distal = nullptr;
    ConfigurableJoint* proximalJoint = nullptr;
    ConfigurableJoint* distalJoint = nullptr;
    CJDrivesManipulator* drives = nullptr;
};

TEST_F(ThumbRigTest, TwoBoneThumbFollowsTheKnobThroughItsJointTargets) {
    // Half a second at rest first: with the knob in the middle the thumb must stay upright.
    Frames(30);
    EXPECT_LT(Quaternion::Angle(ProximalRotation(), Quaternion::Identity()), 0.5f);
    EXPECT_NEAR(TipX(), 0, 1e-3f);

    struct Case {
        const char* name;
        Vector3 knob;
        float bendSign;  // −1: towards +x
    };
    // The second case starts from the end of the first, so the thumb has to swing through the
    // middle to the other side.
    const std::vector<Case> cases = {{"pushed right", {0, 0, 1}, -1}, {"pushed left", {0, 0, -1}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveKnob(c.knob, 3);
        const Quaternion wantProximal = Quaternion::Euler(0, 0, c.bendSign * kProximalBend);
        const Quaternion wantDistal = Quaternion::Euler(0, 0, c.bendSign * kDistalBend);
        // The reference hand took the pose, and its bones' local rotations are the targets.
        EXPECT_LT(Quaternion::Angle(refProximal->LocalRotation(), wantProximal), 0.5f);
        // A tight tolerance, since the target is copied from the reference bone and no spring is
        // involved.
        EXPECT_LT(Quaternion::Angle(proximalJoint->TargetRotation(),
                                    Quaternion::Inverse(refProximal->LocalRotation())),
                  0.01f);
        EXPECT_LT(
            Quaternion::Angle(distalJoint->TargetRotation(), Quaternion::Inverse(refDistal->LocalRotation())),
            0.01f);
        // The simulated bones got there through their springs.
        EXPECT_LT(Quaternion::Angle(ProximalRotation(), wantProximal), 3.0f);
        EXPECT_LT(Quaternion::Angle(DistalRelative(), wantDistal), 3.0f);
        // Flips the sign so that a bend in the wanted direction counts as positive in both cases.
        EXPECT_GT(-c.bendSign * TipX(), 0.5f);
        // Full deflection: springs at twice their start values.
        EXPECT_NEAR(proximalJoint->AngularXDrive().positionSpring, 80, 1e-3f);
        EXPECT_NEAR(distalJoint->AngularYZDrive().positionSpring, 80, 1e-3f);
    }

    MoveKnob({0, 0, 0}, 3);
    EXPECT_LT(Quaternion::Angle(ProximalRotation(), Quaternion::Identity()), 3.0f);
    EXPECT_NEAR(TipX(), 0, 0.05f);
    // Back at the start value, which shows that scaling begins from the recorded spring and does
    // not build up over the two pushes.
    EXPECT_NEAR(proximalJoint->AngularXDrive().positionSpring, 40, 1e-3f);
}

}  // namespace
