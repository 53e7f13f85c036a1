/*
 * Checks how mouse and touch events become one pointer with down, held and up states, a position
 * and a per-frame movement. Table rows feed events to a fresh Input frame by frame and compare
 * what the game would read. Button changes are spread over frames so that quick taps are not lost,
 * and the first finger keeps the pointer until it lifts. Two further tests cover Reset and queries
 * with bad indexes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/input/InputTestSupport.h"

namespace {

using namespace InputTest;

struct PointerFrame {
    std::vector<Ev> events;
    bool down, held, up;
    // Left empty, position and delta are not compared, so a row states just what it is about.
    std::optional<Vector2> position = std::nullopt;
    std::optional<Vector2> delta = std::nullopt;
};

struct PointerCase {
    std::string name;
    std::vector<PointerFrame> frames;
    // Both defaults come last, so most rows can leave them out: they test button 0 with the mouse
    // also listed as a touch.
    int button = 0;
    bool mouseEmulatesTouch = true;
};

// Each point is {20, 20} from the next, so B - A and C - A give different, easily told deltas.
const Vector2 A{10, 20}, B{30, 40}, C{50, 60};

// Two taps in one frame hold four changes, and each takes a frame of its own: down at A, up, down
// at B, up. The position waits with its event, so the pointer is still at A on the first release.
// In the drag row, two moves within a frame report the whole way from A to C, {40, 40}, while the
// press that jumped from C to A reports zero. When the first finger lifts, one that was already
// down does not inherit the pointer; a finger landing in that same frame presses on the next.
const std::vector<PointerCase> kPointerCases = {
    {"press and release in one frame keep both",
     {{{Press(A), Release(A)}, true, true, false, A},
      {{}, false, false, true, A},
      {{}, false, false, false}}},
    {"long hold",
     {{{Press(A)}, true, true, false},
      {{}, false, true, false},
      {{}, false, true, false},
      {{Release(B)}, false, false, true, B, B - A},
      {{}, false, false, false}}},
    {"release and press again in one frame",
     {{{Press(A)}, true, true, false},
      {{Release(A), Press(B)}, false, false, true, A},
      {{}, true, true, false, B},
      {{}, false, true, false}}},
    {"two taps in one frame become four frames",
     {{{Press(A), Release(A), Press(B), Release(B)}, true, true, false, A},
      {{}, false, false, true},
      {{}, true, true, false, B},
      {{}, false, false, true},
      {{}, false, false, false}}},
    {"drag reports position and this frame's movement, a press's jump is not movement",
     {{{Hover(C)}, false, false, false, C, C},
      {{Press(A)}, true, true, false, A, Vector2{}},
      {{Hover(B), Hover(C)}, false, true, false, C, C - A},
      {{}, false, true, false, C, Vector2{}},
      {{Release(C)}, false, false, true, C, Vector2{}}}},
    {"hovering mouse moves the position without pressing",
     {{{Hover(A)}, false, false, false, A}, {{Hover(B)}, false, false, false, B, B - A}}},
    {"first finger drives the pointer, a second does not disturb it",
     {{{Begin(5, A)}, true, true, false, A},
      {{Begin(7, B)}, false, true, false, A},
      {{MoveTo(7, C), End(7, C)}, false, true, false, A},
      {{MoveTo(5, C)}, false, true, false, C, C - A},
      {{End(5, C)}, false, false, true, C}}},
    {"a finger still down when the first lifts does not take over",
     {{{Begin(1, A), Begin(2, B)}, true, true, false, A},
      {{End(1, A)}, false, false, true, A},
      {{MoveTo(2, C)}, false, false, false, A},
      {{End(2, C)}, false, false, false},
      {{Begin(3, B)}, true, true, false, B}}},
    {"a new finger landing as the first lifts presses on the next frame",
     {{{Begin(1, A)}, true, true, false},
      {{End(1, A), Begin(2, B)}, false, false, true, A},
      {{}, true, true, false, B}}},
    {"a hovering mouse does not move a finger's pointer",
     {{{Begin(1, A)}, true, true, false, A}, {{Hover(B)}, false, true, false, A}}},
    {"mouse drives the pointer when it is not listed as a touch",
     {{{Press(A)}, true, true, false, A}, {{Release(A)}, false, false, true}},
     0,
     false},
    {"right button is a plain button",
     {{{Press(A, 1), Release(A, 1)}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}},
     1},
    {"right button leaves the primary pointer alone",
     {{{Press(A, 1)}, false, false, false}, {{Release(A, 1)}, false, false, false}}},
    {"stray release and repeated press are ignored",
     {{{Release(A)}, false, false, false},
      {{Press(A), Press(B)}, true, true, false, A},
      {{Press(C)}, false, true, false, A}}},
};

// Lets GoogleTest name the row in a failure instead of dumping its bytes.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class InputPointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(InputPointer, FramesMatch) {
    const PointerCase& c = GetParam();
    Input input;
    // Set before the first frame, so that the first press is already handled in the mode the row
    // asks for.
    input.SetMouseEmulatesTouch(c.mouseEmulatesTouch);
    for (int frame = 0; frame < static_cast<int>(c.frames.size()); ++frame) {
        const PointerFrame& f = c.frames[frame];
        RunFrame(input, frame, f.events);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(input.GetMouseButtonDown(c.button), f.down);
        EXPECT_EQ(input.GetMouseButton(c.button), f.held);
        EXPECT_EQ(input.GetMouseButtonUp(c.button), f.up);
        if (f.position) {
            EXPECT_VEC2_EQ(input.MousePosition(), *f.position);
        }
        if (f.delta) {
            EXPECT_VEC2_EQ(input.MouseDelta(), *f.delta);
        }
        // With emulation off, the mouse must still drive the pointer but must not appear in the
        // touch list.
        if (!c.mouseEmulatesTouch) {
            EXPECT_EQ(input.TouchCount(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Input, InputPointer, ::testing::ValuesIn(kPointerCases), CaseName());

TEST(InputState, ResetClearsStatesQueueAndSource) {
    // Declared ahead of the Input that points to it, so it is destroyed after that Input.
    struct CountingSource : Engine::InputSource {
        int calls = 0;
        void Feed(Input&, int) override { ++calls; }
    } source;
    Input input;
    input.SetSource(&source);
    input.SetScreenSize(100, 200);
    RunFrame(input, 0, {Press(A), Begin(3, B), KeyPress(KeyCode::Space)});
    // These two events come after the frame was processed and are still queued when Reset runs. If
    // the queue survived, the next BeginFrame would report a release and a held key.
    input.PointerUp(A);
    input.KeyDown(KeyCode::Return);

    input.Reset();
    input.BeginFrame(1);

    // The one call belongs to frame 0; frame 1 began after Reset had dropped the source.
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(input.Source(), nullptr);
    EXPECT_FALSE(input.GetMouseButton(0) || input.GetMouseButtonUp(0));
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.AnyKey());
    EXPECT_VEC2_EQ(input.MousePosition(), Vector2{});
    EXPECT_EQ(input.ScreenHeight(), 0);
}

// Button and key queries answer false for an index they do not know, while GetTouch throws, as it
// has no touch to return. One press gives one touch, so index 1 is the first past the end.
TEST(InputState, OutOfRangeQueriesAreSafe) {
    Input input;
    RunFrame(input, 0, {Press(A)});
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButton(Input::MouseButtonCount));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(9999)));
    EXPECT_THROW(input.GetTouch(1), std::out_of_range);
    EXPECT_THROW(input.GetTouch(-1), std::out_of_range);
}

}  // namespace
