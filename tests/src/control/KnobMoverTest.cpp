/*
 * Checks how stick values become a knob's local position, frame by frame. The fixture builds a
 * disabled stick and a knob; a test wires a mover to both, sets the stick through Finger() or
 * Lift(), runs frames and reads the result through Knob(). Stick x lands on local z and stick y on
 * local y, times the multiplier. The later tests cover a dummy stick with its follower, and an
 * interpolator that blends stored positions.
 */
#include <cmath>
#include <vector>

#include "src/control/HandKnobFollowJoystick.h"
#include "src/control/HandKnobMoverFromJoystickUI.h"
#include "src/control/InterpolatorInputVsTransformValue.h"
#include "src/control/JoystickDummy.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/control/KnobAtWorldSpaceMoverFromJoystickUi.h"
#include "tests/src/control/ControlTestSupport.h"

namespace {

using ControlTest::Near;
using Engine::Vector2;
using Engine::Vector3;
using Mode = KnobAtWorldSpaceMoverFromJoystickUi::ValueUpdateMode;

// The movers only read the stick's published fields, so a stick that never runs stands in for a
// finger: the test writes joystickEnabled and output itself.
class KnobMoverTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }
    // Must run again after Start(): stick and knob are raw pointers into the scene that was
    // current when they were made.
    void Build() {
        stick = Make("Stick")->AddComponent<JoystickOnUiTolvar>();
        stick->SetEnabled(false);
        knob = &Make("Knob", Make("Hand"))->GetTransform();
    }
    void Finger(Vector2 output) {
        stick->joystickEnabled = true;
        stick->output = output;
    }
    // Leaves output at its last value, so a mover that ignored joystickEnabled would go on holding
    // the knob out.
    void Lift() { stick->joystickEnabled = false; }
    HandKnobMoverFromJoystickUI* HandMover(float multiplier) {
        auto* m = Make("Mover")->AddComponent<HandKnobMoverFromJoystickUI>();
        m->joystickOnUiTolvar = stick;
        m->knob = knob;
        m->multiplier = multiplier;
        return m;
    }
    KnobAtWorldSpaceMoverFromJoystickUi* WorldMover(Mode mode, float multiplier) {
        auto* m = Make("Mover")->AddComponent<KnobAtWorldSpaceMoverFromJoystickUi>();
        m->joystickOnUiTolvar = stick;
        m->knob = knob;
        m->multiplier = multiplier;
        m->valueUpdateModeCurrent = mode;
        return m;
    }
    Vector3 Knob() const { return knob->LocalPosition(); }

    JoystickOnUiTolvar* stick = nullptr;
    Engine::Transform* knob = nullptr;
};

// One frame closes dt × 10 of the gap, capped at 1: 0.05 s closes half, while 0.25 s would come to
// 2.5 and overshoot but lands on the target. Stick (1, 0) times 2 puts the target at z = 2, so the
// first row ends at z = 1/3.
TEST_F(KnobMoverTest, EasingClosesDtTimesRateOfTheGapAndSnapsOnLongFrames) {
    struct Case {
        float dt;
        float fraction;
    };
    const std::vector<Case> cases = {{1.0f / 60, 1.0f / 6}, {0.05f, 0.5f}, {0.1f, 1}, {0.25f, 1}};
    for (bool worldMover : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (worldMover ? "world-space mover" : "hand mover") << ", dt " << c.dt);
            Start();
            Build();
            if (worldMover)
                WorldMover(Mode::Smooth, 2);
            else
                HandMover(2);
            Finger({1, 0});
            Frame(c.dt);
            EXPECT_TRUE(Near(Knob(), {0, 0, 2 * c.fraction}));
        }
    }
}

TEST_F(KnobMoverTest, HandMoverFollowsTheFingerThenSinksToItsRestSpot) {
    HandMover(2);
    Finger({1, 0});
    // After 90 frames (5/6)^90 of the gap is left, far below the 1e-3 tolerance.
    Frames(90);
    EXPECT_TRUE(Near(Knob(), {0, 0, 2}, 1e-3f));
    Finger({0.5f, -0.25f});
    Frames(90);
    EXPECT_TRUE(Near(Knob(), {0, -0.5f, 1}, 1e-3f));
    Lift();
    Frame();
    EXPECT_TRUE(Near(Knob(), Vector3{0, -0.5f, 1} + (Vector3{0, -0.3f, 0} - Vector3{0, -0.5f, 1}) / 6));
    Frames(90);
    EXPECT_TRUE(Near(Knob(), {0, -0.3f, 0}, 1e-3f));
}

TEST_F(KnobMoverTest, SharpWorldMoverJumpsWhileHeldAndGlidesBackAfterRelease) {
    auto* mover = WorldMover(Mode::Sharp, 3);
    Finger({-1, 0.5f});
    Frame();
    const Vector3 target{0, 1.5f, -3};
    EXPECT_TRUE(Near(Knob(), target));
    EXPECT_TRUE(Near(mover->tarPos, target));
    Lift();
    Frame();
    // The jump applies while the finger is down; after release a sixth of the remainder goes per
    // frame, so (0, 1.5, -3) becomes (0, 1.25, -2.5).
    EXPECT_TRUE(Near(Knob(), target * (5.0f / 6)));
    Frame();
    EXPECT_TRUE(Near(Knob(), target * (25.0f / 36)));
    Frames(120);
    EXPECT_TRUE(Near(Knob(), Vector3::Zero(), 1e-3f));
}

TEST_F(KnobMoverTest, SmoothWorldMoverChasesATargetThatIsItselfGlidingBack) {
    auto* mover = WorldMover(Mode::Smooth, 1);
    mover->_lerp = 6;  // a tenth of the gap per frame at 60 frames per second
    Finger({0, 1});
    Frames(200);
    EXPECT_TRUE(Near(Knob(), {0, 1, 0}, 1e-4f));
    Lift();
    Frame();
    EXPECT_TRUE(Near(mover->tarPos, {0, 0.9f, 0}));
    // The target moves first, from 1 to 0.9, then the knob closes a tenth of its gap to that new
    // target: 1 - 0.1 × 0.1 = 0.99. In the opposite order the knob would still be at 1.
    EXPECT_TRUE(Near(Knob(), {0, 1 + (0.9f - 1) * 0.1f, 0}));
    Frames(300);
    EXPECT_TRUE(Near(Knob(), Vector3::Zero(), 1e-3f));
}

TEST_F(KnobMoverTest, FollowerMapsStickXToLocalZAndStickYToLocalY) {
    auto* dummyKnob = &Make("DummyKnob", Make("DummyCentre"))->GetTransform();
    auto* dummy = Make("Dummy")->AddComponent<JoystickDummy>();
    dummy->knob = dummyKnob;
    dummy->radius = 2;
    auto* follower = Make("Follower")->AddComponent<HandKnobFollowJoystick>();
    follower->joystick = dummy;
    follower->knob = knob;
    follower->multiplier = 4;
    struct Case {
        Vector3 dummyKnob;
        Vector3 knob;
    };
    const std::vector<Case> cases = {
        {{0, 0.5f, -1}, {0, 1, -2}},  // output (-0.5, 0.25)
        {{0, -2, 0}, {0, -4, 0}},     // output (0, -1)
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        dummyKnob->SetLocalPosition(c.dummyKnob);
        // Starting off target on all three axes shows that x is written too, and that the all-zero
        // row does not pass just because nothing moved.
        knob->SetLocalPosition({5, 5, 5});
        // By the second frame the dummy's output reflects its new knob position, whichever
        // component updates first. First row: (-0.5, 0.25) times 4 gives z = -2 and y = 1.
        Frames(2);
        EXPECT_TRUE(Near(Knob(), c.knob));
    }
}

TEST_F(KnobMoverTest, DummyHoldsItsKnobWithinTheRadiusAndReadsZAndY) {
    struct Case {
        const char* name;
        float radius;
        Vector3 knob;
        Vector3 knobAfter;
        Vector2 output;
    };
    // (5, 0, 4) is √41 ≈ 6.4 long, so holding it to radius 2 scales it by about 0.312. The knob
    // ends near (1.56, 0, 1.25) and output x is 1.25 / 2 ≈ 0.62.
    const float s = 2 / std::sqrt(41.0f);
    const std::vector<Case> cases = {
        {"beyond: the whole vector, x included, is scaled",
         2,
         {5, 0, 4},
         Vector3{5, 0, 4} * s,
         {4 * s / 2, 0}},
        {"inside: untouched, x kept", 2, {0.3f, 1, -1}, {0.3f, 1, -1}, {-0.5f, 0.5f}},
        {"on the radius: untouched", 2, {0, 2, 0}, {0, 2, 0}, {0, 1}},
        {"zero radius holds the knob at the centre", 0, {1, 1, 1}, {0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        auto* dummy = Make("Dummy")->AddComponent<JoystickDummy>();
        // Repoints the fixture's knob too, since Knob() reads that one.
        dummy->knob = knob = &Make("Knob", Make("Centre"))->GetTransform();
        dummy->radius = c.radius;
        knob->SetLocalPosition(c.knob);
        Frame();
        EXPECT_TRUE(Near(Knob(), c.knobAfter));
        EXPECT_TRUE(Near(dummy->output, c.output));
        EXPECT_EQ(app->TargetFrameRate(), 60);
    }
}

TEST_F(KnobMoverTest, InterpolatorWeighsStancesByNearnessWithoutNormalising) {
    auto* placed = &Make("Placed")->GetTransform();
    placed->SetPosition({9, 9, 9});
    auto* blend = Make("Blend")->AddComponent<InterpolatorInputVsTransformValue>();
    blend->go = placed;
    blend->dataSets = {{{1, 2, 7}, {1, 0}}, {{3, -1, 7}, {-1, 0}}, {{0, 0, 7}, {0, 1}}, {{2, 4, 7}, {0, -1}}};

    // Too few stances: the object is left alone.
    auto three = blend->dataSets;
    three.pop_back();
    std::swap(three, blend->dataSets);
    Frame();
    EXPECT_EQ(placed->Position(), Vector3(9, 9, 9));
    std::swap(three, blend->dataSets);

    // Equidistant at 1 from all four: 0.25 × 3 × the sum of the positions' x and y; a fifth
    // stance is never read.
    blend->dataSets.push_back({{1000, 1000, 0}, {0, 0}});
    blend->input = {0, 0};
    Frame();
    // The first four positions sum to x = 6 and y = 5, giving (4.5, 3.75). The weights add up to
    // 3, not 1, so this is no average, and the stored z of 7 is dropped. The fifth stance lies
    // exactly on the input, so reading it would throw the result far off.
    EXPECT_TRUE(Near(placed->Position(), {0.75f * 6, 0.75f * 5, 0}));
}

}  // namespace
