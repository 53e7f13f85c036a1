/*
 * Checks key input frame by frame, then the mapping between key codes and names. Each table row
 * lists the events of successive frames and the state the game should read after each one. The
 * rule under test is that a key changes state at most once per frame: a later change waits for the
 * next frame, so a quick tap is still seen. The name tests need no Input object.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/input/InputTestSupport.h"

namespace {

using namespace InputTest;

// Per frame, the expected state of A and B as "d h u" letters: e.g. "dh-" = down and held.
struct KeyFrame {
    std::vector<Ev> events;
    std::string a, b = "---";
    // AnyKey follows held keys, so it is false on the frame that reports a release; AnyKeyDown is
    // true on a frame with a new press.
    bool any, anyDown;
};

struct KeyCase {
    std::string name;
    std::vector<KeyFrame> frames;
};

// Each letter has a fixed place, so a key pressed this frame gives "dh-" and one let go gives
// "--u".
std::string StateOf(const Input& input, KeyCode key) {
    return std::string(input.GetKeyDown(key) ? "d" : "-") + (input.GetKey(key) ? "h" : "-") +
           (input.GetKeyUp(key) ? "u" : "-");
}

const KeyCode KA = KeyCode::A, KB = KeyCode::B;

// In the row with press, release and press of A in one frame, frame 0 takes the press, frame 1 the
// release and frame 2 the second press, although the last two bring no new events. Waiting is per
// key: B's press still lands in frame 0 while A's release is held back. Repeated presses of a held
// key give no new "d".
const std::vector<KeyCase> kKeyCases = {
    {"press and release in one frame",
     {{{KeyPress(KA), KeyRelease(KA)}, "dh-", "---", true, true},
      {{}, "--u", "---", false, false},
      {{}, "---", "---", false, false}}},
    {"long hold with repeats",
     {{{KeyPress(KA)}, "dh-", "---", true, true},
      {{KeyPress(KA)}, "-h-", "---", true, false},
      {{KeyPress(KA), KeyPress(KA)}, "-h-", "---", true, false},
      {{KeyRelease(KA)}, "--u", "---", false, false}}},
    {"a waiting key does not hold up another",
     {{{KeyPress(KA), KeyRelease(KA), KeyPress(KB)}, "dh-", "dh-", true, true},
      {{KeyRelease(KB)}, "--u", "--u", false, false}}},
    {"later events of a waiting key keep their order",
     {{{KeyPress(KA), KeyRelease(KA), KeyPress(KA)}, "dh-", "---", true, true},
      {{}, "--u", "---", false, false},
      {{}, "dh-", "---", true, true}}},
    {"stray release is ignored", {{{KeyRelease(KA)}, "---", "---", false, false}}},
};

// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class InputKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InputKeys, FramesMatch) {
    Input input;
    const auto& frames = GetParam().frames;
    for (int frame = 0; frame < static_cast<int>(frames.size()); ++frame) {
        // Frames with an empty event list are run as well, since that is when held-back events
        // come out.
        RunFrame(input, frame, frames[frame].events);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(StateOf(input, KA), frames[frame].a);
        EXPECT_EQ(StateOf(input, KB), frames[frame].b);
        EXPECT_EQ(input.AnyKey(), frames[frame].any);
        EXPECT_EQ(input.AnyKeyDown(), frames[frame].anyDown);
    }
}

INSTANTIATE_TEST_SUITE_P(Input, InputKeys, ::testing::ValuesIn(kKeyCases), CaseName());

TEST(InputKeyNames, EveryKeyRoundTrips) {
    for (int i = 0; i < Engine::KeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        std::string name = Engine::KeyName(key);
        SCOPED_TRACE(name);
        // Two codes sharing a name would fail here, since the name can lead back to just one of
        // them.
        EXPECT_EQ(Engine::KeyCodeFromName(name), key);
    }
}

TEST(InputKeyNames, NamesSceneDataUses) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // These spellings appear in scene data, so they are checked in both directions; renaming one
    // would break existing files.
    const Case exact[] = {
        {"Space", KeyCode::Space},
        {"A", KeyCode::A},
        {"Z", KeyCode::Z},
        {"Escape", KeyCode::Escape},
        {"Alpha0", KeyCode::Alpha0},
        {"Alpha9", KeyCode::Alpha9},
        {"Return", KeyCode::Return},
        {"UpArrow", KeyCode::UpArrow},
        {"F1", KeyCode::F1},
        {"F12", KeyCode::F12},
        {"LeftShift", KeyCode::LeftShift},
        {"LeftControl", KeyCode::LeftControl},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::KeyCodeFromName(c.name), c.key);
        EXPECT_EQ(Engine::KeyName(c.key), c.name);
    }
    // Lookup ignores case. The reverse is not compared, because KeyName gives the standard
    // spelling and not the one typed.
    const Case anyCase[] = {{"space", KeyCode::Space},
                            {"ESCAPE", KeyCode::Escape},
                            {"a", KeyCode::A},
                            {"uparrow", KeyCode::UpArrow}};
    for (const Case& c : anyCase) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::KeyCodeFromName(c.name), c.key);
    }
}

TEST(InputKeyNames, UnknownNamesAndCodes) {
    // Near misses: numbers just past the F and Alpha keys, and a leading space, which is not
    // trimmed. Lookup reports None and does not throw.
    for (const char* name : {"", "Spacebar", "F13", "Alpha10", " A"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Engine::KeyCodeFromName(name), KeyCode::None);
    }
    // Codes below the first and at the end marker both give a name, so callers need no range
    // check.
    EXPECT_EQ(Engine::KeyName(static_cast<KeyCode>(-1)), "None");
    EXPECT_EQ(Engine::KeyName(KeyCode::Count), "None");
}

}  // namespace
