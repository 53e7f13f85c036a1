/*
 * Replays scripted frames of mouse and finger events and compares the complete touch list after
 * each one. A case holds its frames, and a frame pairs the events that arrive with the touches
 * that must then be listed. One parameterised test runs the whole table, using a new Input per
 * case so that ids and phases start from nothing.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/input/InputTestSupport.h"

namespace {

using namespace InputTest;
using Engine::Touch;
using Engine::TouchPhase;

// The events are queued before the frame starts, and touches is what must be visible once it has.
// An empty touches list means that nothing may be reported.
struct TouchFrame {
    std::vector<Ev> events;
    std::vector<Touch> touches;  // expected, in listing order
};

// The name also becomes part of the gtest name, so it must stay unique once punctuation is
// replaced by underscores.
struct TouchCase {
    std::string name;
    std::vector<TouchFrame> frames;
    bool mouseEmulatesTouch = true;
};

// The three points differ on both axes, so a mixed-up position or delta shows. Z serves as the
// zero delta.
const Vector2 A{10, 20}, B{30, 40}, C{50, 60}, Z{};

Touch T(int id, Vector2 pos, Vector2 delta, TouchPhase phase) { return {id, pos, delta, phase}; }

// Phases are compared by name so that a failure prints a word instead of a number.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// Deltas run from the position reported in the previous frame: in the first case the finger was at
// C, moves to C again and ends at A, giving A - C = (-40, -40). A released id is reused, but the
// list keeps the order in which touches began, so finger 300 gets id 0 and still comes after id 1.
// A touch shows one phase per frame, so an end in the frame of its begin, or a begin in the frame
// of its end, is held back until the next frame.
const std::vector<TouchCase> kTouchCases = {
    {"two fingers through every phase, ids reused lowest first",
     {{{Begin(100, A)}, {T(0, A, Z, TouchPhase::Began)}},
      {{Begin(200, B), MoveTo(100, C)}, {T(0, C, C - A, TouchPhase::Moved), T(1, B, Z, TouchPhase::Began)}},
      {{}, {T(0, C, Z, TouchPhase::Stationary), T(1, B, Z, TouchPhase::Stationary)}},
      {{MoveTo(100, C), End(100, A)},
       {T(0, A, A - C, TouchPhase::Ended), T(1, B, Z, TouchPhase::Stationary)}},
      {{}, {T(1, B, Z, TouchPhase::Stationary)}},
      {{Begin(300, C)}, {T(1, B, Z, TouchPhase::Stationary), T(0, C, Z, TouchPhase::Began)}}}},
    {"begin and end in one frame are reported on two frames",
     {{{Begin(4, A), End(4, B)}, {T(0, A, Z, TouchPhase::Began)}},
      {{}, {T(0, B, B - A, TouchPhase::Ended)}},
      {{}, {}}}},
    {"end and begin again of one finger in one frame",
     {{{Begin(4, A)}, {T(0, A, Z, TouchPhase::Began)}},
      {{End(4, A), Begin(4, B)}, {T(0, A, Z, TouchPhase::Ended)}},
      {{}, {T(0, B, Z, TouchPhase::Began)}}}},
    {"moves in the frame a touch begins keep it Began at the latest position",
     {{{Begin(4, A), MoveTo(4, B)}, {T(0, B, B - A, TouchPhase::Began)}},
      {{MoveTo(4, B)}, {T(0, B, Z, TouchPhase::Stationary)}}}},
    {"cancel is reported once where the finger was",
     {{{Begin(4, A)}, {T(0, A, Z, TouchPhase::Began)}},
      {{Cancel(4)}, {T(0, A, Z, TouchPhase::Canceled)}},
      {{}, {}}}},
    {"moves and ends of unknown fingers are ignored", {{{MoveTo(9, A), End(9, A), Cancel(9)}, {}}}},
    {"mouse appears as touch 0",
     {{{Press(A)}, {T(0, A, Z, TouchPhase::Began)}},
      {{Hover(B)}, {T(0, B, B - A, TouchPhase::Moved)}},
      {{Release(C)}, {T(0, C, C - B, TouchPhase::Ended)}},
      {{}, {}}}},
    {"mouse and finger share the id space",
     {{{Begin(100, A)}, {T(0, A, Z, TouchPhase::Began)}},
      {{Press(B)}, {T(0, A, Z, TouchPhase::Stationary), T(1, B, Z, TouchPhase::Began)}}}},
    {"mouse not listed when emulation is off",
     {{{Press(A), Begin(100, B)}, {T(0, B, Z, TouchPhase::Began)}}},
     false},
};

// gtest finds this by argument lookup and prints the name where it would otherwise dump the bytes
// of the case.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class InputTouches : public ::testing::TestWithParam<TouchCase> {};

TEST_P(InputTouches, FramesMatch) {
    const TouchCase& c = GetParam();
    Input input;
    input.SetMouseEmulatesTouch(c.mouseEmulatesTouch);
    // Frame numbers start at 0 for each case and rise by one, matching the position in the table.
    for (int frame = 0; frame < static_cast<int>(c.frames.size()); ++frame) {
        const TouchFrame& f = c.frames[frame];
        RunFrame(input, frame, f.events);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // This has to be an ASSERT: the loop below runs to TouchCount and would read past the end
        // of f.touches if more touches came back than expected.
        ASSERT_EQ(input.TouchCount(), static_cast<int>(f.touches.size()));
        for (int i = 0; i < input.TouchCount(); ++i) {
            SCOPED_TRACE("touch " + std::to_string(i));
            const Touch& got = input.GetTouch(i);
            const Touch& want = f.touches[i];
            EXPECT_EQ(got.fingerId, want.fingerId);
            EXPECT_VEC2_EQ(got.position, want.position);
            EXPECT_VEC2_EQ(got.deltaPosition, want.deltaPosition);
            EXPECT_STREQ(PhaseName(got.phase), PhaseName(want.phase));
        }
    }
}

// CaseName supplies the last part of the test name, for example mouse_appears_as_touch_0.
INSTANTIATE_TEST_SUITE_P(Input, InputTouches, ::testing::ValuesIn(kTouchCases), CaseName());

}  // namespace
