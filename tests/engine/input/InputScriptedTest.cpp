/*
 * Checks input that comes from code instead of a device. ScriptedInput takes events scheduled by
 * frame number, is set as the Input's source, and delivers them as BeginFrame starts each frame.
 * The table compares every frame with the listed readings and expects silence on the others. A
 * last test uses a hand-written source that reacts to the state it reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using namespace InputTest;
using Engine::ScriptedInput;

// What the game would read on one frame; "d h u" letters as in the key tests.
struct Observed {
    int frame;
    std::string pointer;
    Vector2 position;
    int touches;
};

struct ScriptCase {
    std::string name;
    std::function<void(ScriptedInput&)> script;
    // Leaving frames out is itself a check: an event delivered early or late shows up on a frame
    // that should be quiet.
    std::vector<Observed> expected;  // frames not listed must read "---" with no touches
    KeyCode key = KeyCode::None;     // when set, `pointer` describes this key instead
};

std::string PointerState(const Input& input) {
    return std::string(input.GetMouseButtonDown(0) ? "d" : "-") + (input.GetMouseButton(0) ? "h" : "-") +
           (input.GetMouseButtonUp(0) ? "u" : "-");
}

std::string KeyState(const Input& input, KeyCode key) {
    return std::string(input.GetKeyDown(key) ? "d" : "-") + (input.GetKey(key) ? "h" : "-") +
           (input.GetKeyUp(key) ? "u" : "-");
}

const Vector2 P{100, 200};

// The drag from frame 2 to 6 has four steps, so each moves {40, 80} / 4 = {10, 20}, and the
// release follows on frame 7. A drag that starts and ends on frame 1 releases on frame 2. An ended
// touch is still counted on the frame it ends: with fingers 7 and 8 down, frame 3 reads 2 touches
// although 7 lifts, frame 4 reads 1, and frame 5 none. Finger 8 leaves the pointer at "---" once 7
// is gone.
const std::vector<ScriptCase> kScriptCases = {
    {"tap presses on its frame and releases on the next",
     [](ScriptedInput& s) { s.TapAt(3, P); },
     {{3, "dh-", P, 1}, {4, "--u", P, 1}}},
    {"drag moves in a straight line and is released after its last frame",
     [](ScriptedInput& s) {
         s.Drag(2, 6, {0, 0}, {40, 80});
     },
     {{2, "dh-", {0, 0}, 1},
      {3, "-h-", {10, 20}, 1},
      {4, "-h-", {20, 40}, 1},
      {5, "-h-", {30, 60}, 1},
      {6, "-h-", {40, 80}, 1},
      {7, "--u", {40, 80}, 1}}},
    {"drag within one frame is a tap",
     [](ScriptedInput& s) { s.Drag(1, 1, P, P); },
     {{1, "dh-", P, 1}, {2, "--u", P, 1}}},
    {"press, moves and release by hand",
     [](ScriptedInput& s) {
         s.PressAt(1, P).DragAt(3, {5, 5}).ReleaseAt(5, {6, 6});
     },
     {{1, "dh-", P, 1},
      {2, "-h-", P, 1},
      {3, "-h-", {5, 5}, 1},
      {4, "-h-", {5, 5}, 1},
      {5, "--u", {6, 6}, 1}}},
    {"press and release scheduled on one frame still give two frames",
     [](ScriptedInput& s) { s.PressAt(2, P).ReleaseAt(2, P); },
     {{2, "dh-", P, 1}, {3, "--u", P, 1}}},
    {"extra fingers do not take the pointer",
     [](ScriptedInput& s) {
         s.TouchBeginAt(1, 7, P).TouchBeginAt(2, 8, {1, 1}).TouchEndAt(3, 7, P).TouchEndAt(4, 8, {1, 1});
     },
     {{1, "dh-", P, 1}, {2, "-h-", P, 2}, {3, "--u", P, 2}, {4, "---", P, 1}}},
    {"keys",
     [](ScriptedInput& s) { s.KeyDownAt(1, KeyCode::Space).KeyUpAt(3, KeyCode::Space); },
     {{1, "dh-", {}, 0}, {2, "-h-", {}, 0}, {3, "--u", {}, 0}},
     KeyCode::Space},
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class InputScripted : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(InputScripted, ProducesExpectedFrames) {
    const ScriptCase& c = GetParam();
    // Declared before the Input, which holds a pointer to it, so the script is destroyed last.
    ScriptedInput script;
    c.script(script);
    Input input;
    input.SetSource(&script);
    // Two extra frames leave room for a release pushed to the following frame and for a quiet
    // frame after it.
    const int last = script.LastFrame() + 2;
    for (int frame = 0; frame <= last; ++frame) {
        input.BeginFrame(frame);
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::string state = c.key == KeyCode::None ? PointerState(input) : KeyState(input, c.key);
        auto found = std::find_if(c.expected.begin(), c.expected.end(),
                                  [frame](const Observed& o) { return o.frame == frame; });
        // A frame that is not listed must show no state and no touches; position is not compared,
        // since the pointer stays where it was.
        if (found == c.expected.end()) {
            EXPECT_EQ(state, "---");
            EXPECT_EQ(input.TouchCount(), 0);
            continue;
        }
        EXPECT_EQ(state, found->pointer);
        EXPECT_EQ(input.TouchCount(), found->touches);
        // Key rows carry an empty position as filler, so it is not compared.
        if (c.key == KeyCode::None) {
            EXPECT_VEC2_EQ(input.MousePosition(), found->position);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Input, InputScripted, ::testing::ValuesIn(kScriptCases), CaseName());

// A bot decides from what it saw last frame and its events count on the frame it is asked for.
TEST(InputSource, FeedsTheFrameBeingStarted) {
    struct Bot : Engine::InputSource {
        std::vector<int> frames;
        // During Feed the button still reads as the last frame left it, while events sent here
        // count for the frame being started. Frame 10 finds it up and presses, 11 finds it held
        // and releases, and 12 and 13 repeat this.
        void Feed(Input& input, int frame) override {
            frames.push_back(frame);
            if (frame % 2 == 0 && !input.GetMouseButton(0)) input.PointerDown({1, 1});
            if (frame % 2 == 1 && input.GetMouseButton(0)) input.PointerUp({1, 1});
        }
    } bot;
    Input input;
    input.SetSource(&bot);
    std::string seen;
    for (int frame = 10; frame < 14; ++frame) {
        input.BeginFrame(frame);
        // Read after BeginFrame, so a press fed on frame 10 must already show as "dh-" for frame
        // 10.
        seen += PointerState(input) + " ";
    }
    EXPECT_EQ(bot.frames, (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(seen, "dh- --u dh- --u ");

    // A null source detaches the bot: frame 14 starts without a call, so its list stays at four.
    input.SetSource(nullptr);
    input.BeginFrame(14);
    EXPECT_EQ(bot.frames.size(), 4u);
}

}  // namespace
