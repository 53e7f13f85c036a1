/*
 * Checks two kinds of per-frame component: one that smooths a dummy stick's output into two
 * animator parameters, and one that copies a target's world pose. In the blend tests a knob's
 * local position is the only input; the dummy stick turns it into an output, and the blend closes
 * part of the gap to it each frame and writes the result to BlendX and BlendY. The dummy has to be
 * created before the blend for that to happen within one frame. The follow test goes through
 * combinations of flags and target on a freshly built pair of hierarchies.
 */
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "src/control/FollowPosAndRot.h"
#include "src/control/JoystickDummy.h"
#include "src/control/RootRbAnimBlendControl.h"
#include "tests/src/control/ControlTestSupport.h"

namespace {

using ControlTest::Near;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

class BlendControlTest : public Engine::Testing::EngineTest {
protected:
    // Runs from SetUp and again for each frame length in the first test. Assigning the controller
    // destroys the previous one, which the earlier animator holds only by raw pointer, so that
    // animator must no longer run by then.
    void Build() {
        // The dummy's knob is put where the test wants the output and never clamped (radius 1).
        dummyKnob = &Make("Knob", Make("Centre"))->GetTransform();
        dummy = Make("Dummy")->AddComponent<JoystickDummy>();
        dummy->knob = dummyKnob;
        controller = std::make_unique<Engine::AnimatorController>();
        controller->parameters = {{"BlendX", Engine::AnimatorParameterType::Float, {}},
                                  {"BlendY", Engine::AnimatorParameterType::Float, {}}};
        controller->Resolve();
        animator = Make("Hand")->AddComponent<Engine::Animator>();
        animator->SetController(controller.get());
        blend = Make("Blend")->AddComponent<RootRbAnimBlendControl>();
        blend->anim = animator;
        blend->joystickDummy = dummy;
    }
    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }
    // The stick's x lies on the knob's local z and its y on local y. With a radius of 1 the
    // position equals the output, so {0.8, -0.4} is stored as (0, -0.4, 0.8).
    void Output(Vector2 v) { dummyKnob->SetLocalPosition({0, v.y, v.x}); }
    Vector2 Parameters() const { return {animator->GetFloat("BlendX"), animator->GetFloat("BlendY")}; }

    Engine::Transform* dummyKnob = nullptr;
    JoystickDummy* dummy = nullptr;
    std::unique_ptr<Engine::AnimatorController> controller;
    Engine::Animator* animator = nullptr;
    RootRbAnimBlendControl* blend = nullptr;
};

TEST_F(BlendControlTest, ClosesDtTimesSpeedOfTheGapAndJumpsOnLongFrames) {
    struct Case {
        float dt;
        float fraction;
    };
    // The fraction is dt times the blend's default speed of 5, capped at 1: 0.1 s gives 0.5, while
    // 0.3 s would give 1.5 and counts as 1, so a long frame lands on the target without
    // overshooting.
    const std::vector<Case> cases = {{1.0f / 60, 5.0f / 60}, {0.1f, 0.5f}, {0.2f, 1}, {0.3f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Start();
        // The expected value is a fraction of the whole output, which holds only for a blend that
        // starts from zero, so every case gets new objects.
        Build();
        // Dummy first, so the blend reads this frame's output.
        Output({0.8f, -0.4f});
        Frame(c.dt);
        const Vector2 expected = Vector2{0.8f, -0.4f} * c.fraction;
        EXPECT_TRUE(Near(blend->smoothedInput, expected));
        EXPECT_TRUE(Near(Parameters(), expected));
    }
}

TEST_F(BlendControlTest, KeepsSmoothingTowardsEachNewValue) {
    blend->smoothingSpeed = 6;
    Output({1, 0});
    Frames(300);
    EXPECT_TRUE(Near(Parameters(), {1, 0}, 1e-4f));
    Output({0, 1});
    Frame();
    // One frame of 1/60 s at speed 6 closes a tenth of the gap, so (1, 0) moves to (0.9, 0.1) on
    // its way to (0, 1).
    EXPECT_TRUE(Near(Parameters(), {0.9f, 0.1f}));
    Frames(300);
    EXPECT_TRUE(Near(Parameters(), {0, 1}, 1e-4f));
}

class FollowPosAndRotTest : public Engine::Testing::EngineTest {};

TEST_F(FollowPosAndRotTest, CopiesWorldPoseAsFlaggedAndNothingWithoutATarget) {
    struct Case {
        bool followPos, followRot, hasTarget;
    };
    const std::vector<Case> cases = {{true, false, true},
                                     {false, true, true},
                                     {true, true, true},
                                     {false, false, true},
                                     {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pos " << c.followPos << " rot " << c.followRot << " target " << c.hasTarget);
        Start();
        // Both sit under turned, scaled parents, so a local copy would give the wrong answer.
        Engine::SceneObject* targetParent = Make("TargetParent");
        targetParent->GetTransform().SetPosition({1, 2, 3});
        targetParent->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
        Engine::Transform& target = Make("Target", targetParent)->GetTransform();
        // The parent's quarter turn about y carries the local offset (0, 1, 2) to (2, 1, 0), which
        // puts the target at (3, 3, 3) in the world.
        target.SetLocalPosition({0, 1, 2});
        target.SetLocalRotation(Quaternion::Euler(30, 0, 0));
        Engine::SceneObject* followerParent = Make("FollowerParent");
        followerParent->GetTransform().SetRotation(Quaternion::Euler(0, 0, 45));
        followerParent->GetTransform().SetLocalScale({2, 2, 2});
        Engine::SceneObject* followerObject = Make("Follower", followerParent);
        Engine::Transform& follower = followerObject->GetTransform();
        follower.SetPosition({-5, 0, 0});
        // Read back in world space before the component exists; whatever a case does not copy must
        // still match these two values.
        const Vector3 startPos = follower.Position();
        const Quaternion startRot = follower.Rotation();
        auto* follow = followerObject->AddComponent<FollowPosAndRot>();
        follow->followPos = c.followPos;
        follow->followRot = c.followRot;
        if (c.hasTarget) follow->targetToFollow = &target;
        Frame();
        const bool copiesPos = c.followPos && c.hasTarget;
        const bool copiesRot = c.followRot && c.hasTarget;
        EXPECT_TRUE(Near(follower.Position(), copiesPos ? target.Position() : startPos));
        EXPECT_LT(Quaternion::Angle(follower.Rotation(), copiesRot ? target.Rotation() : startRot), 0.01f);
    }
}

}  // namespace
