/*
 * Drives an on-screen stick with pointer, touch and key input and checks its output, the position
 * of its two images and the events it raises. A press shows the base under the finger; while it is
 * held, the knob follows up to a ring around the base, and a finger on or beyond the ring pulls
 * the base along; a release hides the base. Most tests send one input and then run one frame,
 * because the stick reads input and recomputes its output every frame. Others call the pointer
 * handlers directly without a frame, to see their effect alone.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "tests/src/control/ControlTestSupport.h"

namespace {

using ControlTest::Near;
using Engine::Vector2;
using Engine::Vector3;

// Radius of the ring in the knob's local units; an offset of this length is a deflection of 1.
constexpr float kLimit = 100;
constexpr Vector2 kPress{200, 300};

class JoystickOnUiTolvarTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // As in the game: both images on a screen-space canvas, the knob inside the base.
        Engine::SceneObject* canvas = Engine::CreateRectObject(NewScene(), "Canvas");
        canvas->AddComponent<Engine::Canvas>();
        base = Engine::CreateRectObject(scene(), "Base", canvas);
        knob = Engine::CreateRectObject(scene(), "Knob", base);
        // The stick sits on its own object, outside the base. The base is inactive between holds,
        // and a component below it would not be updated to notice the next press.
        stick = Make("Joystick")->AddComponent<JoystickOnUiTolvar>();
        stick->joystickBase = base->AddComponent<Engine::Image>();
        stick->joysticKnob = knob->AddComponent<Engine::Image>();
        stick->boundaryLimit = kLimit;
        // The listeners write into one list, so a test can check the order of events as well as
        // their number.
        stick->actionOnJoystickEnable.AddListener([this] { events.push_back("enable"); });
        stick->actionOnJoystickDisable.AddListener([this] { events.push_back("disable"); });
        stick->actionOnJoystickMouseIn.AddListener([this] { events.push_back("mouseIn"); });
        Frame();  // start-up
        startUpEvents = std::move(events);
        // A vector that has been moved from is valid but its contents are unspecified, so it is
        // emptied explicitly before the test begins to record.
        events.clear();
    }
    // Sends the input and runs one frame, so the stick has already reacted when the call returns.
    // MoveTo and Release work the same way.
    void Press(Vector2 p) {
        app->GetInput().PointerDown(p);
        Frame();
    }
    void MoveTo(Vector2 p) {
        app->GetInput().PointerMove(p);
        Frame();
    }
    void Release(Vector2 p) {
        app->GetInput().PointerUp(p);
        Frame();
    }
    Vector3 BasePos() const { return base->GetTransform().Position(); }
    Vector3 KnobLocal() const { return knob->GetTransform().LocalPosition(); }
    long Count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }

    Engine::SceneObject* base = nullptr;
    Engine::SceneObject* knob = nullptr;
    JoystickOnUiTolvar* stick = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> startUpEvents;
};

TEST_F(JoystickOnUiTolvarTest, StartUpHidesTheBaseRaisesOneDisableAndAsksForSixtyFrames) {
    EXPECT_EQ(startUpEvents, std::vector<std::string>{"disable"});
    EXPECT_FALSE(base->ActiveSelf());
    EXPECT_FALSE(stick->JoystickEnabledOrNot());
    EXPECT_EQ(app->TargetFrameRate(), 60);
    // Further idle frames must not raise the disable event again.
    Frames(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(JoystickOnUiTolvarTest, PressShowsTheBaseUnderTheFingerWithTheKnobCentred) {
    knob->GetTransform().SetLocalPosition({40, -70, 0});  // left over from an earlier drag
    Press(kPress);
    EXPECT_TRUE(stick->joystickEnabled);
    EXPECT_TRUE(base->ActiveSelf());
    EXPECT_TRUE(Near(BasePos(), Vector3(kPress)));
    // The press point is also kept as the origin from which the drag is measured.
    EXPECT_TRUE(Near(stick->initialPos, Vector3(kPress)));
    EXPECT_TRUE(Near(KnobLocal(), Vector3::Zero()));
    EXPECT_TRUE(Near(stick->output, Vector2::Zero()));
    EXPECT_EQ(events, std::vector<std::string>{"enable"});
}

struct DragCase {
    const char* name;
    Vector2 offset;  // finger from the press point
    float sensitivity;
    Vector2 output;
    Vector3 knobLocal;
    Vector3 baseMove;  // (d − u) / 200 × sensitivity, or nothing inside the ring
};

TEST_F(JoystickOnUiTolvarTest, DragClampsTheKnobToTheRingAndPullsTheBase) {
    // The diagonal offset (200, 200) is about 282.8 long. The pull is (282.8 - 1) / 200 = 1.41
    // along the diagonal, or about 0.996 on each axis.
    const float diag = std::sqrt(2.0f) * 200;
    const float h = std::sqrt(0.5f);
    const std::vector<DragCase> cases = {
        {"inside the ring", {50, -25}, 1, {0.5f, -0.25f}, {50, -25, 0}, {}},
        {"right by twice the limit", {200, 0}, 1, {1, 0}, {100, 0, 0}, {199.0f / 200, 0, 0}},
        {"twice as sensitive", {200, 0}, 2, {1, 0}, {100, 0, 0}, {2 * 199.0f / 200, 0, 0}},
        {"left far out", {-300, 0}, 1, {-1, 0}, {-100, 0, 0}, {-299.0f / 200, 0, 0}},
        {"diagonal lands on the unit circle",
         {200, 200},
         1,
         {h, h},
         {100 * h, 100 * h, 0},
         Vector3{h, h, 0} * ((diag - 1) / 200)},
        {"exactly on the ring already pulls", {0, 100}, 1, {0, 1}, {0, 100, 0}, {0, 99.0f / 200, 0}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        stick->sensitivity = c.sensitivity;
        // A new press puts the base back under the finger, so the pull from the previous case does
        // not carry over.
        Press(kPress);
        // Exactly one frame passes here, so the expected base move is a single step: for an offset
        // of 200 that is (200 - 1) / 200 = 0.995.
        MoveTo(kPress + c.offset);
        EXPECT_TRUE(Near(stick->output, c.output));
        EXPECT_LE(stick->output.Magnitude(), 1.0001f);
        // The knob is clamped relative to the base, so its local offset has the ring's length even
        // though the base has moved.
        EXPECT_TRUE(Near(KnobLocal(), c.knobLocal, 1e-3f));
        EXPECT_TRUE(Near(BasePos(), Vector3(kPress) + c.baseMove, 1e-3f));
        EXPECT_TRUE(Near(stick->currentPos, Vector3(kPress + c.offset)));
        Release(kPress + c.offset);
    }
}

TEST_F(JoystickOnUiTolvarTest, BaseCreepsAfterAFingerHeldOutsideUntilTheFingerIsInside) {
    Press(kPress);
    const Vector2 finger = kPress + Vector2{200, 0};
    MoveTo(finger);
    float lastX = BasePos().x;
    // At sensitivity 1 a step is less than 1 unit, so after 30 frames the finger is still about
    // 170 or more from the base and the pull has not ended.
    for (int i = 0; i < 30; ++i) {
        Frame();
        EXPECT_GT(BasePos().x, lastX);
        lastX = BasePos().x;
        EXPECT_NEAR(KnobLocal().Magnitude(), kLimit, 1e-3f);
        EXPECT_FLOAT_EQ(stick->output.x, 1);
    }
    // Closing the gap from 200 to 100 takes about 140 frames at sensitivity 1, as the steps shrink
    // with the distance, so 400 are ample.
    Frames(400);
    const Vector3 settled = BasePos();
    Frame();
    // Exact equality: once the finger is inside the ring the base stops completely and does not
    // drift on.
    EXPECT_EQ(BasePos(), settled);
    EXPECT_LT(finger.x - settled.x, kLimit);
    // The last step is taken from just outside the ring and is under half a unit at sensitivity 1,
    // so the finger ends barely inside and the output stays just below 1.
    EXPECT_GT(stick->output.x, 0.99f);
    EXPECT_LT(stick->output.x, 1.0f);
    EXPECT_FLOAT_EQ(BasePos().y, kPress.y);
}

TEST_F(JoystickOnUiTolvarTest, ReleaseHidesOnceAndKeepsTheLastOffset) {
    Press(kPress);
    MoveTo(kPress + Vector2{60, 80});
    Release(kPress + Vector2{60, 80});
    EXPECT_FALSE(stick->joystickEnabled);
    EXPECT_FALSE(base->ActiveSelf());
    EXPECT_EQ(Count("disable"), 1);
    EXPECT_TRUE(Near(stick->initialPos, Vector3::Zero()));
    EXPECT_TRUE(Near(stick->currentPos, Vector3::Zero()));
    // The knob is not moved back, so the per-frame read finds the last deflection again.
    EXPECT_TRUE(Near(KnobLocal(), {60, 80, 0}));
    // The output is not zero after a release, so code that reads it has to check joystickEnabled
    // as well.
    EXPECT_TRUE(Near(stick->output, {0.6f, 0.8f}));
    Frames(5);
    EXPECT_EQ(Count("disable"), 1);
}

TEST_F(JoystickOnUiTolvarTest, LockIgnoresPressesAndUnlockWaitsForTheNextPress) {
    stick->MasterDisableJoystick();
    // Locking raises the disable event even though no finger is down. The start-up event was
    // cleared in SetUp and is not counted here.
    EXPECT_EQ(Count("disable"), 1);
    Press(kPress);
    MoveTo(kPress + Vector2{30, 0});
    EXPECT_FALSE(stick->joystickEnabled);
    EXPECT_FALSE(base->ActiveSelf());
    Release(kPress + Vector2{30, 0});
    // The ignored press and its release add no events of their own.
    EXPECT_EQ(Count("disable"), 1);
    EXPECT_EQ(Count("enable"), 0);

    stick->MasterEnableJoystick();
    // Unlocking alone shows nothing; the base appears only with the press that follows.
    Frame();
    EXPECT_FALSE(base->ActiveSelf());
    const Vector2 second{400, 500};
    Press(second);
    EXPECT_TRUE(stick->joystickEnabled);
    EXPECT_TRUE(base->ActiveSelf());
    EXPECT_TRUE(Near(BasePos(), Vector3(second)));
    MoveTo(second + Vector2{0, -50});
    EXPECT_TRUE(Near(stick->output, {0, -0.5f}));
}

TEST_F(JoystickOnUiTolvarTest, LockDuringAHoldZeroesTheOutputAndFreezesTheStep) {
    Press(kPress);
    MoveTo(kPress + Vector2{0, 250});
    // What the referee does at the end of a round.
    stick->joystickMasterDisabled = true;
    // The flag is set first and the stick then switched off by hand, with the pointer still down,
    // so the following frames run with a held but locked stick.
    stick->DisableJoystick();
    EXPECT_FALSE(base->ActiveSelf());
    const Vector3 frozenBase = BasePos();
    MoveTo(kPress + Vector2{-250, 0});
    // Unlike a normal release, which leaves the last deflection in the output, the lock holds it
    // at zero.
    EXPECT_TRUE(Near(stick->output, Vector2::Zero()));
    EXPECT_EQ(BasePos(), frozenBase);
    Release(kPress + Vector2{-250, 0});
    // The one event comes from the call above; lifting the finger afterwards must not raise a
    // second.
    EXPECT_EQ(Count("disable"), 1);
}

TEST_F(JoystickOnUiTolvarTest, PointerDownHandlerRaisesMouseInFirstAndOnlyWhenIdle) {
    stick->FunctionOnMouseDown(kPress);
    EXPECT_EQ(events, (std::vector<std::string>{"mouseIn", "enable"}));
    EXPECT_TRUE(Near(BasePos(), Vector3(kPress)));
    // A second press during a hold is ignored, so the base stays at the first point and does not
    // jump to (10, 10).
    stick->FunctionOnMouseDown({10, 10});
    EXPECT_TRUE(Near(BasePos(), Vector3(kPress)));
    stick->FunctionOnMouseUp();
    stick->MasterDisableJoystick();
    // The release and the lock above both come before the part under test, so their events are
    // dropped.
    events.clear();
    stick->FunctionOnMouseDown(kPress);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(stick->joystickEnabled);
}

TEST_F(JoystickOnUiTolvarTest, DragHandlerPullsTheBaseOnlyWhenAskedAndScaledByScreenHeight) {
    struct HoldCase {
        bool followTouchDrag;
        bool locked;
        Vector3 knobLocal;
        Vector3 baseMove;
    };
    // The handler's pull is (d - u) / screen height * 50, not the per-frame step's division by
    // 200. On a screen 960 high an offset of 200 gives 199 / 960 * 50, about 10.4.
    const float h = float(app->ScreenHeight());
    const std::vector<HoldCase> cases = {
        {false, false, {100, 0, 0}, {}},
        {true, false, {100, 0, 0}, {199.0f / h * 50, 0, 0}},
        {true, true, {}, {}},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << c.followTouchDrag << " locked " << c.locked);
        stick->followTouchDrag = c.followTouchDrag;
        // No frame runs inside this loop, so the per-frame step cannot add its own pull to the
        // handler's.
        stick->FunctionOnMouseDown(kPress);
        // Starts the knob at zero, so in the locked case an unmoved knob is told apart from one
        // left at the ring by the previous case.
        knob->GetTransform().SetLocalPosition({});
        // Set only after the press, because a locked stick would not have accepted it.
        if (c.locked) stick->joystickMasterDisabled = true;
        stick->FunctionOnMouseHold(kPress + Vector2{200, 0});
        EXPECT_TRUE(Near(KnobLocal(), c.knobLocal, 1e-3f));
        EXPECT_TRUE(Near(BasePos(), Vector3(kPress) + c.baseMove, 1e-3f));
        // Cleared again so that the next case can begin with a press.
        stick->joystickMasterDisabled = false;
        stick->FunctionOnMouseUp();
    }
    // Inactive: nothing moves.
    const Vector3 before = KnobLocal();
    stick->FunctionOnMouseHold({0, 0});
    EXPECT_EQ(KnobLocal(), before);
}

TEST_F(JoystickOnUiTolvarTest, NonPositiveLimitGivesZeroOutputInsteadOfNaN) {
    // A limit of 0 would otherwise mean dividing by zero when the offset is scaled to an output.
    for (float limit : {0.0f, -50.0f}) {
        SCOPED_TRACE(limit);
        stick->boundaryLimit = limit;
        Press(kPress);
        MoveTo(kPress + Vector2{30, 40});
        EXPECT_EQ(stick->output, Vector2::Zero());
        // The pull feeds back into the base position, so a NaN there would persist in the frames
        // that follow.
        EXPECT_TRUE(std::isfinite(BasePos().x) && std::isfinite(BasePos().y));
        Release(kPress + Vector2{30, 40});
    }
}

}  // namespace

namespace {

// Two sticks sharing one screen: each takes only the fingers that land on its half and keeps its
// own finger whatever the other does.
TEST_F(JoystickOnUiTolvarTest, AStickOnHalfTheScreenFollowsOnlyTheFingerThatLandedThere) {
    app->SetScreenSize(540, 960);
    // The range is in fractions of the screen width: on 540 pixels it begins at x = 270, so a
    // touch at 100 is outside and one at 400 inside.
    stick->touchAreaX = {0.5f, 1};
    auto& input = app->GetInput();
    input.TouchBegin(7, {100, 300});  // left half: not ours
    Frame();
    EXPECT_FALSE(stick->joystickEnabled);
    input.TouchBegin(8, {400, 300});  // right half
    Frame();
    ASSERT_TRUE(stick->joystickEnabled);
    EXPECT_TRUE(Near(BasePos(), Vector3(400, 300, 0)));
    input.TouchMove(7, {150, 600});  // the other finger moves: nothing happens here
    // Half the limit straight up, so an output of 0.5 on y and nothing on x.
    input.TouchMove(8, {400, 300 + kLimit / 2});
    Frame();
    EXPECT_NEAR(stick->output.y, 0.5f, 1e-3f);
    EXPECT_NEAR(stick->output.x, 0, 1e-3f);
    input.TouchEnd(7, {150, 600});
    Frame();
    // The end of a finger that the stick did not take must not release it.
    EXPECT_TRUE(stick->joystickEnabled);
    // Our finger may wander onto the other half and still steers.
    input.TouchMove(8, {100, 300});
    Frame();
    // The finger is now 300 to the left of where it landed, far outside the ring. The area is
    // checked when a touch begins, not while it moves.
    EXPECT_LT(stick->output.x, -0.9f);
    input.TouchEnd(8, {100, 300});
    Frame();
    EXPECT_FALSE(stick->joystickEnabled);
    // One event of each kind over the whole sequence: neither the first finger nor the crossing
    // into the other half counted as a press or a release.
    EXPECT_EQ(Count("enable"), 1);
    EXPECT_EQ(Count("disable"), 1);
}

TEST_F(JoystickOnUiTolvarTest, ArrowKeysPushTheKnobToTheRingUntilReleased) {
    app->SetScreenSize(540, 960);
    stick->touchAreaX = {0.5f, 1};
    stick->arrowKeys = true;
    auto& input = app->GetInput();
    struct Case {
        std::vector<Engine::KeyCode> keys;
        Vector2 output;
    } cases[] = {{{Engine::KeyCode::UpArrow}, {0, 1}},
                 {{Engine::KeyCode::LeftArrow}, {-1, 0}},
                 {{Engine::KeyCode::UpArrow, Engine::KeyCode::RightArrow}, {0.7071f, 0.7071f}},
                 {{Engine::KeyCode::UpArrow, Engine::KeyCode::DownArrow}, {0, 0}},  // they cancel out
                 {{Engine::KeyCode::DownArrow}, {0, -1}}};
    for (const auto& c : cases) {
        // All keys of a case go down before the frame runs, so a pair acts together. Up and right
        // give a direction of length 1, about 0.7071 on each axis.
        for (auto k : c.keys) input.KeyDown(k);
        Frame();
        // Opposite keys add up to no direction, and then the stick is expected to stay off, not to
        // be on with a zero output.
        const bool pushed = c.output.x != 0 || c.output.y != 0;
        EXPECT_EQ(stick->joystickEnabled, pushed) << Engine::KeyName(c.keys.back());
        if (pushed) {
            EXPECT_NEAR(stick->output.x, c.output.x, 1e-3f) << Engine::KeyName(c.keys.back());
            EXPECT_NEAR(stick->output.y, c.output.y, 1e-3f) << Engine::KeyName(c.keys.back());
        }
        // Releasing every key ends the push within one frame and keeps it out of the next case.
        for (auto k : c.keys) input.KeyUp(k);
        Frame();
        EXPECT_FALSE(stick->joystickEnabled);
    }
}

}  // namespace
