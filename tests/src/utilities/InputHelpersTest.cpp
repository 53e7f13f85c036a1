/*
 * Feeds simulated touches, keys and pointer moves into the engine's input and checks what the
 * swipe detector and the static input helpers make of them. Input is queued first and a frame is
 * run before it is read, so each step is an input call, a Frame and then the expectations. Swipes
 * arrive through a static event, which the fixture collects into a vector, while keys, pointer and
 * angles are asked for directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/utilities/DInput.h"
#include "src/utilities/DSwipes.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::KeyCode;
using Engine::Vector2;
using Engine::Vector3;
using Zub::Utilities::DInput;
using Zub::Utilities::DSwipes;

class InputHelpers : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        swipes = Make("Swipes")->AddComponent<DSwipes>();
        // The handler captures this fixture, and the event is static and outlives it. Passing this
        // as the owner lets TearDown remove the handler, without which a later swipe would write
        // into a destroyed vector.
        DSwipes::SwipeHappened.Subscribe([this](const SwipeData& s) { seen.push_back(s); }, this);
    }
    void TearDown() override {
        DSwipes::SwipeHappened.UnsubscribeOwner(this);
        EngineTest::TearDown();
    }
    Engine::Input& In() { return app->GetInput(); }
    // One finger: down, then one move per frame, then up where it last was.
    void Drag(Vector2 from, const std::vector<Vector2>& moves) {
        In().TouchBegin(1, from);
        Frame();
        Vector2 at = from;
        for (Vector2 m : moves) {
            at = m;
            In().TouchMove(1, at);
            Frame();
        }
        // Lifting the finger at its last position adds no distance, so the release should not
        // produce a further swipe.
        In().TouchEnd(1, at);
        Frame();
        Frame();
    }
    DSwipes* swipes = nullptr;
    std::vector<SwipeData> seen;
};

TEST_F(InputHelpers, SwipesNeedMoreThanTheMinimumAndTiesAreHorizontal) {
    struct Case {
        const char* name;
        Vector2 move;
        std::vector<SwipeDirection> expected;
    };
    // A swipe must exceed 10 px on its longer axis: 11 passes and 10 does not. That axis also
    // picks the direction, so (-20, -21) is Down because 21 beats 20, while the tie (20, 20) falls
    // to Right.
    const std::vector<Case> cases = {
        {"11 px right", {11, 0}, {SwipeDirection::Right}},
        {"10 px right is not enough", {10, 0}, {}},
        {"a diagonal tie counts as horizontal", {20, 20}, {SwipeDirection::Right}},
        {"more down than left", {-20, -21}, {SwipeDirection::Down}},
        {"up", {0, 40}, {SwipeDirection::Up}},
        {"left", {-40, 5}, {SwipeDirection::Left}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        const Vector2 from{100, 100};
        Drag(from, {from + c.move});
        std::vector<SwipeDirection> got;
        for (auto& s : seen) got.push_back(s.direction);
        EXPECT_EQ(got, c.expected);
        if (!seen.empty()) {
            // Reported from the latest point back to where the segment began.
            EXPECT_EQ(seen[0].startPosition, from + c.move);
            EXPECT_EQ(seen[0].endPosition, from);
        }
    }
}

TEST_F(InputHelpers, ALongDragReportsASeriesUnlessOnlyTheReleaseCounts) {
    // The moves are (30, 0), (30, 0) and (0, 40). Each one alone passes the minimum, so each is
    // reported in its own direction.
    Drag({100, 100}, {{130, 100}, {160, 100}, {160, 140}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Right);
    EXPECT_EQ(seen[1].direction, SwipeDirection::Right);
    EXPECT_EQ(seen[2].direction, SwipeDirection::Up);
    EXPECT_EQ(seen[1].endPosition, (Vector2{130, 100})) << "each swipe starts where the last was reported";

    seen.clear();
    swipes->detectSwipeOnlyAfterRelease = true;
    // The same path now gives one swipe. The total of (60, 40) is wider than it is high, so the
    // upward end of the drag is lost in a single Right.
    Drag({100, 100}, {{130, 100}, {160, 100}, {160, 140}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Right) << "measured from the touch-down: (60, 40)";
    EXPECT_EQ(seen[0].endPosition, (Vector2{100, 100}));
}

TEST_F(InputHelpers, SwipeAnglesAndSectors) {
    struct Case {
        Vector2 swipe;
        float angle;
        Vector2 direction;  // with offset 0
    };
    // Angles run clockwise from straight up, and each sector answers with the direction opposite
    // to the swipe, so right gives (-1, 0). The sectors end at 45, 135, 225 and 315, each
    // including its upper edge. Anything above 315 yields zero: (-1, 3) lies 18.435 degrees left
    // of up, hence 360 - 18.435 = 341.565. A zero swipe is given the same 360 as straight up.
    const std::vector<Case> cases = {
        {{0, 1}, 360, {0, 0}},  // straight up is 360, not 0, and matches no sector
        {{1, 1}, 45, {0, -1}},  // an edge belongs to the earlier sector
        {{1, 0}, 90, {-1, 0}},  {{1, -1}, 135, {-1, 0}}, {{0, -1}, 180, {0, 1}},      {{-1, -1}, 225, {0, 1}},
        {{-1, 0}, 270, {1, 0}}, {{-1, 1}, 315, {1, 0}},  {{-1, 3}, 341.565f, {0, 0}}, {{0, 0}, 360, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.swipe.x << ", " << c.swipe.y << ")");
        EXPECT_NEAR(DInput::GetAngleFromSwipe(c.swipe), c.angle, 1e-3);
        EXPECT_EQ(DInput::GetDirectionVectorFromSwipe(c.swipe, 0), c.direction);
    }
    // An offset turns the sectors: 90 degrees on, a swipe right is in the first one.
    EXPECT_EQ(DInput::GetDirectionVectorFromSwipe({1, 0}, 90), (Vector2{0, -1}));
}

TEST_F(InputHelpers, EitherKeyOfAPairCountsAndRightAndDownWin) {
    Make("Holder");
    struct Case {
        std::vector<KeyCode> held;
        Vector3 flat, deep;  // is3d false, true
        std::vector<std::string> actions;
    };
    // The is3d flag moves the vertical keys from y to z and leaves left and right alone. Opposite
    // keys do not cancel out: the later one in the order left, right, up, down overwrites the
    // direction, yet the actions of both still run.
    const std::vector<Case> cases = {
        {{KeyCode::A}, {-1, 0, 0}, {-1, 0, 0}, {"left"}},
        {{KeyCode::RightArrow}, {1, 0, 0}, {1, 0, 0}, {"right"}},
        {{KeyCode::W}, {0, 1, 0}, {0, 0, 1}, {"up"}},
        {{KeyCode::DownArrow}, {0, -1, 0}, {0, 0, -1}, {"down"}},
        {{KeyCode::LeftArrow, KeyCode::D}, {1, 0, 0}, {1, 0, 0}, {"left", "right"}},
        {{KeyCode::UpArrow, KeyCode::S}, {0, -1, 0}, {0, 0, -1}, {"up", "down"}},
        {{}, {0, 0, 0}, {0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        for (KeyCode k : c.held) In().KeyDown(k);
        Frame();
        EXPECT_EQ(DInput::GetDirectionVectorFromArrowKeys(Vector3{}, false), c.flat);
        EXPECT_EQ(DInput::GetDirectionVectorFromArrowKeys(Vector3{}, true), c.deep);
        std::vector<std::string> actions;
        // The name is captured by value because the parameter n is gone by the time the returned
        // callback runs.
        auto note = [&](const char* n) { return [&actions, n] { actions.push_back(n); }; };
        EXPECT_EQ(DInput::GetDirectionVectorFromArrowKeys(Vector2{}, note("left"), note("right"), note("up"),
                                                          note("down"), true),
                  c.deep);
        EXPECT_EQ(actions, c.actions);
        // Released and stepped once, so that a held key does not carry over into the next case.
        for (KeyCode k : c.held) In().KeyUp(k);
        Frame();
    }
}

TEST_F(InputHelpers, KeysArePressedHeldAndReleasedOnTheirFrames) {
    In().KeyDown(KeyCode::S);
    Frame();
    EXPECT_TRUE(DInput::IsDownPressed());
    EXPECT_TRUE(DInput::IsDownPressing());
    // Pressed is true only on the first frame of the hold, while pressing lasts until the release.
    // On the release frame, released is already true and pressing already false.
    Frame();
    EXPECT_FALSE(DInput::IsDownPressed());
    EXPECT_TRUE(DInput::IsDownPressing());
    In().KeyUp(KeyCode::S);
    Frame();
    EXPECT_TRUE(DInput::IsDownReleased());
    EXPECT_FALSE(DInput::IsDownPressing());
    EXPECT_FALSE(DInput::IsUpPressing());

    In().PointerDown({30, 40});
    Frame();
    EXPECT_TRUE(DInput::IsMousePressed());
    EXPECT_EQ(DInput::MousePosition(), (Vector3{30, 40, 0}));
    EXPECT_FALSE(DInput::IsMouseOverUiElement()) << "no interface in this scene";
    In().PointerUp({30, 40});
    Frame();
    EXPECT_TRUE(DInput::IsMouseReleased());

    // An image in the middle of the screen is under the pointer there and nowhere else.
    Engine::SceneObject* canvas = Engine::CreateRectObject(scene(), "Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* panel = Engine::CreateRectObject(scene(), "Panel", canvas);
    static_cast<Engine::RectTransform&>(panel->GetTransform()).SetSizeDelta({200, 100});
    panel->AddComponent<Engine::Image>();
    // A panel of 200 by 100 centred here spans x 170 to 370 and y 430 to 530, so the later point
    // (20, 20) is well outside it.
    In().PointerMove({270, 480});
    Frame();
    EXPECT_TRUE(DInput::IsMouseOverUiElement());
    In().PointerMove({20, 20});
    Frame();
    EXPECT_FALSE(DInput::IsMouseOverUiElement());
}

}  // namespace
