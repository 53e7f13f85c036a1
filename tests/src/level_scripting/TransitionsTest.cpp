/*
 * Checks the components that move, turn, scale or swing objects over time. Most are driven in two
 * ways: through a timer component (TransitionFromToRuntime or EventDelayedTask) for start, finish
 * and duration, and by calling their update method directly with a chosen progress, so that a pose
 * can be compared with hand-computed numbers. The objects are wired in code, as each component
 * needs its object, target and timer set before it is started. Curves with simple keys keep the
 * arithmetic short, and some go past 1 on purpose to show which values are held within their ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "src/level_scripting/EventDelayedTask.h"
#include "src/level_scripting/FollowObjPosAndRotRuntime.h"
#include "src/level_scripting/RotateUnitsInHiearchyForSwing.h"
#include "src/level_scripting/ScaleUpdateOnly.h"
#include "src/level_scripting/TranformUpdateRuntime.h"
#include "src/level_scripting/TransformsUpdateAsDefined.h"
#include "src/level_scripting/TransitionFromToRuntime.h"
#include "src/level_scripting/TransitionRuntimeSolidGo.h"
#include "src/level_scripting/VelocitypdateRuntime.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::AnimationCurve;
using Engine::Quaternion;
using Engine::Vector3;
using Action = std::function<void()>;

// The tolerance applies to each axis by itself, not to the distance between the points. The label
// shows up only when a check fails.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f, const char* what = "") {
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Transitions : public Engine::Testing::EngineTest {};

TEST_F(Transitions, TheTimerReachesOneExactlyAndItsLatchRefusesAndResets) {
    auto* timer = Make("Timer")->AddComponent<TransitionFromToRuntime>();
    std::vector<float> values;
    std::vector<std::string> log;
    // The start handler runs inside this call. Unlike EventDelayedTask, this timer reports no 0 at
    // the start; the first value comes with the first frame.
    timer->StartTransition([&] { log.push_back("start"); }, [&](float v) { values.push_back(v); },
                           [&] { log.push_back("finish"); }, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // 0.2 / 0.5 gives 0.4 and 0.8, and the third frame would give 1.2 but is cut to 1.
    Frames(3, 0.2f);
    EXPECT_EQ(values, (std::vector<float>{0.4f, 0.8f, 1.0f})) << "the overshooting frame reports exactly 1";
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(timer->running);

    // Sets a latch that outlasts this call: later starts are ignored without an error until
    // ShutDownResume().
    timer->ShutDownTransition();
    timer->StartTransition(
        Action(), [&](float v) { values.push_back(v); }, Action(), 1.0f);
    EXPECT_FALSE(timer->running) << "a latched timer refuses starts";
    Frame();
    timer->ShutDownResume();
    values.clear();
    log.clear();
    // The factor of 10 tells these reports from those of the earlier handlers. Had the old ones
    // survived the reset, plain 0.5 and 1 would show up among the values and the log would fill.
    timer->StartTransition(
        Action(), [&](float v) { values.push_back(v * 10); }, Action(), 0.5f);
    Frames(2, 0.25f);
    EXPECT_EQ(values, (std::vector<float>{5, 10})) << "the reset dropped the earlier handlers";
    EXPECT_TRUE(log.empty());

    // No delay: whatever is stored finishes now, and the event asked for happens too.
    int now = 0;
    // With a delay of 0 the finish handler runs before the call returns, so a caller must be ready
    // for it at that point. A null progress handler is accepted.
    timer->StartTransition(Action(), nullptr, Action([&] { ++now; }), 0.0f);
    EXPECT_EQ(now, 1);
    EXPECT_FALSE(timer->running);
}

TEST_F(Transitions, ACurveShapedMoveWithAHopAndAnExtraTurn) {
    Engine::SceneObject* obj = Make("Door");
    Engine::SceneObject* end = Make("End");
    end->GetTransform().SetPosition({10, 0, 0});
    end->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto* task = obj->AddComponent<EventDelayedTask>();
    auto* tr = obj->AddComponent<TranformUpdateRuntime>();
    tr->objToTransform = obj;
    tr->transformUpdateRef = &end->GetTransform();
    tr->eventDelayedTask = task;
    tr->acTransition = AnimationCurve::Linear(0, 0, 1, 1);
    // The hop curve peaks at 1 half way and yPosMul doubles it, which makes the y of 2 expected at
    // progress 0.5. It is 0 at both ends, so the hop doesn't shift the final position.
    tr->acAddedYpos.SetKeys({{0, 0}, {0.5f, 1}, {1, 0}});
    tr->yPosMul = 2;
    tr->speedOfTransition = 1;
    int finished = 0;
    tr->eventAtFinish->AddListener([&] { ++finished; });
    tr->StartTransitionDelayed(0.5f);
    // 0.4 s is short of the 0.5 s delay; the two further frames take it to 0.6 s and the task
    // starts.
    Frames(4, 0.1f);
    ExpectNear(obj->GetTransform().Position(), {0, 0, 0});
    EXPECT_FALSE(task->running) << "waits its delay";
    Frames(2, 0.1f);
    ASSERT_TRUE(task->running);

    struct Case {
        float f;
        Vector3 pos;
        float yaw;
    };
    for (const Case& c : {Case{0, {0, 0, 0}, 0}, Case{0.5f, {5, 2, 0}, 45}, Case{1, {10, 0, 0}, 90}}) {
        SCOPED_TRACE(c.f);
        // Sets the pose by hand while the task is running. Each result depends on the progress
        // alone, because the blend goes from the pose held since the start and not from where the
        // object is now.
        tr->UpdateTransformAsTransitionVal(c.f);
        ExpectNear(obj->GetTransform().Position(), c.pos, 0.05f);
        EXPECT_NEAR(Quaternion::Angle(obj->GetTransform().Rotation(), Quaternion::Euler(0, c.yaw, 0)), 0,
                    0.5f);
    }
    // An extra turn about the object's own X axis rides on the blend.
    tr->acAddedXRot = AnimationCurve::Constant(0, 1, 30);
    tr->UpdateTransformAsTransitionVal(1);
    // The extra turn is multiplied on the right of the blended rotation, which makes it a turn
    // about the object's own axis. The other order would turn it about the world's X axis.
    EXPECT_NEAR(Quaternion::Angle(obj->GetTransform().Rotation(),
                                  Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0)),
                0, 0.5f);
    // 1.2 s covers what is left of the one-second run. The task's own reports take over from the
    // poses set by hand, and the finish list runs once.
    Frames(12, 0.1f);
    EXPECT_EQ(finished, 1);
    ExpectNear(obj->GetTransform().Position(), {10, 0, 0}, 1e-3f);
}

// One object at the origin with scale 1 and a target that differs in position, scale and yaw, so
// each part of the pose has its own visible change. All three modes start as "take it from the
// target"; a test overrides the one it is about.
class Defined : public Transitions {
protected:
    void SetUp() override {
        Transitions::SetUp();
        obj = Make("Obj");
        target = Make("Target");
        target->GetTransform().SetPosition({10, 0, 0});
        target->GetTransform().SetLocalScale({2, 2, 2});
        target->GetTransform().SetEulerAngles({0, 80, 0});
        timer = obj->AddComponent<TransitionFromToRuntime>();
        t = obj->AddComponent<TransformsUpdateAsDefined>();
        t->objToTransition = obj;
        t->targetGo = target;
        t->transitionFromToRuntime = timer;
        t->posTransMode = t->rotTransMode = t->scaleTransMode =
            TransformsUpdateAsDefined::TransformUpdateMode::AsTargetObj;
        // Overshoots to 1.2 half way and settles on 1.
        t->transitionCurve.SetKeys({{0, 0}, {0.5f, 1.2f}, {1, 1}});
    }
    Engine::SceneObject* obj = nullptr;
    Engine::SceneObject* target = nullptr;
    TransitionFromToRuntime* timer = nullptr;
    TransformsUpdateAsDefined* t = nullptr;
};

TEST_F(Defined, ThePositionBlendOvershootsButScaleAndAnglesStayWithinTheirEnds) {
    // The start must come first: it puts the timer in motion and sets the pose that later updates
    // blend from.
    t->TransitionStart(0);
    ASSERT_TRUE(timer->running);
    t->TransitionUpdate(0.5f);
    // The curve gives 1.2 at half way. Position follows it past the target, 10 * 1.2 = 12, while
    // scale would be 1 + 1 * 1.2 = 2.2 and is held at the target's 2.
    ExpectNear(obj->GetTransform().Position(), {12, 0, 0});
    ExpectNear(obj->GetTransform().LocalScale(), {2, 2, 2});
    t->addedXMul = 5;
    t->addedYMul = 5;
    t->addedX = AnimationCurve::Constant(0, 1, 1);
    t->addedY = AnimationCurve::Constant(0, 1, 1);
    t->TransitionUpdate(0.5f);
    ExpectNear(obj->GetTransform().Position(), {12, 0, 0}, 1e-3f, "addedZMul 0 scales every offset away");
    // addedZMul scales the x and y offsets as well as z: x is 12 + 1 * 5 * 2 = 22, y is 1 * 5 * 2
    // = 10 and z is 1 * 2 = 2. Repeating the update at the same progress doesn't pile offsets up.
    t->addedZMul = 2;
    t->addedZ = AnimationCurve::Constant(0, 1, 1);
    t->TransitionUpdate(0.5f);
    ExpectNear(obj->GetTransform().Position(), {22, 10, 2});
}

TEST_F(Defined, FinishingUnderTheTargetAndAssignedValues) {
    t->targetAsParentChild = true;
    // The assigned yaw of 30 must win over the target's 80, which is why the two differ.
    t->rotTransMode = TransformsUpdateAsDefined::TransformUpdateMode::AsValuesDefined;
    t->toRotAssigned = {0, 30, 0};
    Frame();  // the finish hook is added before the first frame
    t->TransitionStart(0);
    Frames(70);
    ExpectNear(obj->GetTransform().Position(), {10, 0, 0});
    // Still 30 in world space although the new parent is turned by 80, so parenting at the finish
    // keeps the object's world pose.
    EXPECT_NEAR(obj->GetTransform().EulerAngles().y, 30, 0.1f);
    EXPECT_EQ(obj->GetTransform().Parent(), &target->GetTransform());
}

TEST_F(Defined, RotationModesFaceTheTargetAndAlignToThePath) {
    t->rotUpdateMode = TransformsUpdateAsDefined::RotatinUpdateMode::FacingToTarget;
    obj->GetTransform().SetPosition({0, 0, 0});
    target->GetTransform().SetPosition({0, 0, 5});
    // The full facing rotation comes back at progress 0.3: this mode looks straight at the target
    // and doesn't blend. Looking along +Z is no rotation, and along +X it is a yaw of 90.
    EXPECT_NEAR(Quaternion::Angle(t->ProcessRot(0.3f), Quaternion::Identity()), 0, 0.1f);
    target->GetTransform().SetPosition({5, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(t->ProcessRot(0.3f), Quaternion::Euler(0, 90, 0)), 0, 0.1f);

    t->rotUpdateMode = TransformsUpdateAsDefined::RotatinUpdateMode::AlignToPath;
    // The direction is the step from this stored position to the current one, here along -X, hence
    // a yaw of -90.
    t->previousFramePos = {0, 0, 0};
    obj->GetTransform().SetPosition({-3, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(t->ProcessRot(0.3f), Quaternion::Euler(0, -90, 0)), 0, 0.1f);
    // ProcessRot() also stores the current position for the next frame, so calling it twice
    // without moving leaves no step to take a direction from.
    ExpectNear(t->previousFramePos, {-3, 0, 0});
}

TEST_F(Transitions, SolidGoTracksAMovingTargetAndScaleOnlyMayOvershoot) {
    Engine::SceneObject* obj = Make("Obj");
    Engine::SceneObject* target = Make("Target");
    auto* timer = obj->AddComponent<TransitionFromToRuntime>();
    auto* s = obj->AddComponent<TransitionRuntimeSolidGo>();
    s->objToTransition = obj;
    s->targetGo = target;
    s->transitionFromToRuntime = timer;
    s->transitionCurve = AnimationCurve::Linear(0, 0, 1, 1);
    s->rotUpdateMode = TransitionRuntimeSolidGo::RotatinUpdateMode::NoRotate;
    target->GetTransform().SetPosition({4, 0, 0});
    s->TransitionStart(0);
    // Moved after the start on purpose. Half way to 8 is 4; an end point stored at the start would
    // have given 2.
    target->GetTransform().SetPosition({8, 0, 0});
    s->TransitionUpdate(0.5f);
    ExpectNear(obj->GetTransform().Position(), {4, 0, 0}, 1e-3f, "half way to where the target is now");
    ExpectNear(obj->GetTransform().LocalScale(), {1, 1, 1}, 1e-3f, "no scale change unless asked");

    Engine::SceneObject* grower = Make("Grower");
    auto* gt = grower->AddComponent<TransitionFromToRuntime>();
    auto* sc = grower->AddComponent<ScaleUpdateOnly>();
    sc->objToTransition = grower;
    sc->transitionFromToRuntime = gt;
    sc->toScale = {3, 3, 3};
    sc->transitionCurve.SetKeys({{0, 0}, {1, 1.5f}});
    sc->addedScale = AnimationCurve::Constant(0, 1, 1);
    sc->addedScaleMul = 0.5f;
    Frame();
    // From 1 to 3 at a curve value of 1.5 is 1 + 2 * 1.5 = 4, and the added curve gives 1 * 0.5
    // more. Nothing holds the scale to its end here, unlike in TransformsUpdateAsDefined.
    sc->TransitionUpdate(1);
    ExpectNear(grower->GetTransform().LocalScale(), {4.5f, 4.5f, 4.5f});
}

TEST_F(Transitions, VelocityRunAccelerationAndTiming) {
    Engine::SceneObject* obj = Make("Cart");
    Engine::SceneObject* end = Make("End");
    end->GetTransform().SetPosition({2, 1, 10});
    auto* task = obj->AddComponent<EventDelayedTask>();
    auto* v = obj->AddComponent<VelocitypdateRuntime>();
    v->objToChangeVelocity = obj;
    v->refTransformToFinish = end;
    v->eventDelayedTask = task;
    v->initialVelocityZ = 2;
    v->finalVelocityZ = 8;
    // The methods are found by name at run time, so the strings must match the registered spelling
    // exactly; the compiler can't check them.
    v->eventAtStart->AddCall(v, "InitialFuntion");
    v->eventAtFinish->AddCall(v, "FinalFunction");
    Frame();
    // The way along z is 10 and the mean speed (2 + 8) / 2 = 5, which takes 2 s; going from 2 to 8
    // in that time needs an acceleration of 3.
    EXPECT_FLOAT_EQ(v->timeNeeded, 2);
    EXPECT_FLOAT_EQ(v->accelerationZ, 3);
    v->StartTransitionDelayed(0);
    EXPECT_TRUE(v->running);
    // A little longer than the 2 s needed, in small steps, because the position is summed up step
    // by step. That is also why the final position gets a wide tolerance.
    app->RunFor(2.2f, 0.01f);
    EXPECT_FALSE(v->running);
    EXPECT_FLOAT_EQ(v->currentVelocity.z, 8);
    ExpectNear(obj->GetTransform().Position(), {2, 1, 10}, 0.15f);
}

// A slide or a lift has no way to go along z: the run arrives at once on x and y, and never
// turns the object's position into NaN, even when the run steps before its task in the frame.
TEST_F(Transitions, AVelocityRunLevelInZArrivesAtOnceOnTheOtherAxes) {
    struct Case {
        const char* what;
        Vector3 end;
        float fromSpeed, toSpeed;
    };
    // Start and end share z = 3, so the distance is 0. Plain formulas would give a time of 0 and
    // divide the speed change by it, and with both speeds 0 even the time would be 0 / 0.
    for (const Case& c : {Case{"slide", {4, 0, 3}, 2, 8}, Case{"lift", {0, 5, 3}, 3, 3},
                          Case{"standing speeds", {1, 1, 3}, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Engine::SceneObject* obj = Make("Cart");
        obj->GetTransform().SetPosition({0, 0, 3});
        Engine::SceneObject* end = Make("End");
        end->GetTransform().SetPosition(c.end);
        // Added before the task, the reverse of the test above, so that the run steps first in a
        // frame.
        auto* v = obj->AddComponent<VelocitypdateRuntime>();
        auto* task = obj->AddComponent<EventDelayedTask>();
        v->objToChangeVelocity = obj;
        v->refTransformToFinish = end;
        v->eventDelayedTask = task;
        v->initialVelocityZ = c.fromSpeed;
        v->finalVelocityZ = c.toSpeed;
        v->eventAtStart->AddCall(v, "InitialFuntion");
        v->eventAtFinish->AddCall(v, "FinalFunction");
        Frame();
        v->StartTransitionDelayed(0);
        Frames(3);
        EXPECT_FALSE(v->running) << "finished in its first step";
        EXPECT_TRUE(std::isfinite(v->timeNeeded) && std::isfinite(v->accelerationZ));
        // The z speed ends at 0 and not at the final speed asked for, as there is no way to go
        // along z.
        EXPECT_EQ(v->currentVelocity.z, 0);
        ExpectNear(obj->GetTransform().Position(), c.end);
    }
}

TEST_F(Transitions, SwingWavesTravelDownTheChainAndFollowersCatchUp) {
    auto* swing = Make("Swing")->AddComponent<RotateUnitsInHiearchyForSwing>();
    for (int i = 0; i < 3; ++i) swing->unitsToRotate.push_back(Make("Unit"));
    swing->swingAmp = 10;
    swing->sinSpeed = 90;
    swing->sinOffsetinHierarchy = 90;
    swing->rotateRunTime = true;
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(swing->sinAngle, 0) << "no intensity, no swing";
    swing->SwingStart();
    // Four frames of 0.25 s at 90 degrees a second. Each unit lags the one before by another 90,
    // and 10 * sin of its phase gives 10, 0 and -10.
    Frames(4, 0.25f);  // sinAngle 90: units at 90, 180, 270 degrees of phase
    const float expected[] = {10, 0, -10};
    for (int i = 0; i < 3; ++i) {
        float z = swing->unitsToRotate[i]->GetTransform().LocalEulerAngles().z;
        // Angles are read back as 0 to 360, so -10 arrives as 350 and has to be brought back below
        // zero.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, expected[i], 0.01f) << i;
    }
    // 13 * 22.5 = 292.5 on top of 90 is 382.5, which wraps to 22.5.
    Frames(13, 0.25f);
    EXPECT_NEAR(swing->sinAngle, 22.5f, 1e-3) << "wrapped past 360";

    Engine::SceneObject* follower = Make("Follower");
    Engine::SceneObject* target = Make("Target");
    target->GetTransform().SetPosition({10, 10, 10});
    target->GetTransform().SetEulerAngles({0, 40, 0});
    auto* f = follower->AddComponent<FollowObjPosAndRotRuntime>();
    f->followerObj = follower;
    f->targetToFollow = target;
    // Each factor is the share of the gap closed in one frame: 0.5 takes y from 0 to 5, and 0.25
    // takes the yaw from 0 to 10 of 40. The 3 would carry z past the target if it weren't clamped.
    f->posX = 1;
    f->posY = 0.5f;
    f->posZ = 3;  // clamped to 1
    f->followRot = true;
    f->rotY = 0.25f;
    Frame();
    ExpectNear(follower->GetTransform().Position(), {10, 5, 10});
    EXPECT_NEAR(follower->GetTransform().EulerAngles().y, 10, 0.01f);
}

}  // namespace
