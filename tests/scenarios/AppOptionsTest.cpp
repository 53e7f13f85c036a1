/*
 * Checks how start options are judged before a game runs, and how output that fails during a run
 * is reported. The first tests feed tables of texts and paths to the parsing and checking
 * functions, where an empty error text means that the value is accepted. The later ones run a
 * whole headless session against a device that refuses writes, ask for analytics where there is no
 * data, and watch a trace through a pipe.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/Trace.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

// The table holds both sides of the rule: a capital X is accepted, while a missing side, a third
// number, a sign or a trailing space refuses the whole text. 64x64 is large enough, and 12x5 and
// 99999x720 fall outside the sizes allowed.
TEST(AppOptions, WindowSizesParseOnlyWhenWellFormedAndReasonable) {
    struct Case {
        const char* text;
        int w, h;  // 0: refused
    } cases[] = {{"1280x720", 1280, 720}, {"540X960", 540, 960},
                 {"64x64", 64, 64},       {"1280x", 0, 0},
                 {"x720", 0, 0},          {"1280*720", 0, 0},
                 {"12x5", 0, 0},          {"99999x720", 0, 0},
                 {"1280x720x3", 0, 0},    {"", 0, 0},
                 {"-5x-5", 0, 0},         {"1280x720 ", 0, 0}};
    for (const auto& c : cases) {
        auto size = ParseWindowSize(c.text);
        if (c.w == 0) {
            EXPECT_FALSE(size) << c.text;
        } else {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->first, c.w) << c.text;
            EXPECT_EQ(size->second, c.h) << c.text;
        }
    }
}

// Both ends of a range belong to it: with a top of 4294967295 that number passes and 4294967296 is
// refused. With whole set, 3 passes and 3.5 does not, though it lies in range.
TEST(AppOptions, NumbersMustBeFiniteAndInRangeAndRefusalsStayShort) {
    struct Case {
        const char* text;
        double low, high;
        bool whole, ok;
    } cases[] = {
        {"20", 0, 1e7, false, true},
        {"0", 0, 1e7, false, true},
        {"2.5", 0, 1e7, false, true},
        {"nan", 0, 1e7, false, false},
        {"NaN", 0, 1e7, false, false},
        {"inf", 0, 1e7, false, false},
        {"-inf", 0, 1e7, false, false},
        {"1e39", 0, 1e7, false, false},
        {"1e999", 0, 1e7, false, false},
        {"-1", 0, 1e7, false, false},
        {"", 0, 1e7, false, false},
        {"5s", 0, 1e7, false, false},
        {"0.00001", 0.0001, 1, false, false},
        {"0.016", 0.0001, 1, false, true},
        {"3", 1, 1e9, true, true},
        {"3.5", 1, 1e9, true, false},
        {"4294967295", 0, 4294967295.0, true, true},
        {"4294967296", 0, 4294967295.0, true, false},
    };
    for (const auto& c : cases) {
        const std::string error = CheckNumber(c.text, c.low, c.high, c.whole);
        EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
        EXPECT_LE(error.size(), 120u) << error;
    }
    // 309 nines are more than a double can hold, and longer than the 120 characters allowed to a
    // refusal, so the message cannot repeat the text in full.
    const std::string long309(309, '9');
    const std::string error = CheckNumber(long309, 0, 1e7);
    EXPECT_FALSE(error.empty());
    EXPECT_LE(error.size(), 120u) << error;
    // The limit must be written out as a plain number, not as 1e+07.
    EXPECT_NE(error.find("from 0 to 10000000"), std::string::npos) << error;
}

TEST(AppOptions, UnusablePathsAreFoundBeforeStarting) {
    Engine::Testing::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a path is checked against it.
    std::ofstream(dir.Path() / "plain") << "a file";
    std::filesystem::create_directories(dir.Path() / "folder");
    struct Case {
        const char* what;
        SessionOptions options;
        const char* error;  // empty: usable
    };
    // Gives default options with just the fields that the case sets, so an error can only come
    // from the path under test.
    auto with = [](auto set) {
        SessionOptions o;
        set(o);
        return o;
    };
    const std::string d = dir.Path().string();
    // A trace or screenshot needs a folder that is already there, while a data folder may be
    // missing along with its parent. Nothing can lie below a plain file, so such paths are refused
    // for both kinds.
    const std::vector<Case> cases = {
        {"trace in a new file", with([&](SessionOptions& o) { o.trace = d + "/t.jsonl"; }), ""},
        {"trace to stdout", with([&](SessionOptions& o) { o.trace = kStdoutName; }), ""},
        {"trace in no folder", with([&](SessionOptions& o) { o.trace = d + "/none/t.jsonl"; }), "--trace "},
        {"trace onto a folder", with([&](SessionOptions& o) { o.trace = d + "/folder"; }), "is a folder"},
        {"screenshot in no folder", with([&](SessionOptions& o) { o.screenshot = d + "/none/s.png"; }),
         "--screenshot "},
        {"screenshot under a file", with([&](SessionOptions& o) { o.screenshot = d + "/plain/s.png"; }),
         "--screenshot "},
        {"data folder made", with([&](SessionOptions& o) { o.dataDir = d + "/new/data"; }), ""},
        {"data folder is a file", with([&](SessionOptions& o) { o.dataDir = d + "/plain"; }), "--data-dir "},
        {"data folder under a file", with([&](SessionOptions& o) { o.dataDir = d + "/plain/data"; }),
         "--data-dir "},
    };
    for (const auto& c : cases) {
        const std::string error = CheckPaths(c.options);
        if (*c.error == 0) {
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
    // Checking leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "t.jsonl"));
}

// A trace or recording that cannot be written (a full disk) is reported and fails the run, and
// reading the analytics makes no folder.
TEST(AppOptions, OutputThatCannotBeWrittenIsReportedAndReadingMakesNoFolder) {
    struct Case {
        const char* name;
        bool trace, record;
        const char* line;
    };
    for (const Case& c :
         {Case{"trace", true, false, "thumbduel: cannot write the trace to /dev/full: "},
          Case{"recording", false, true, "thumbduel: cannot write the recording to /dev/full: "}}) {
        SCOPED_TRACE(c.name);
        Engine::Testing::TempDir data;
        SessionOptions o;
        o.headless = true;
        o.frames = 30;
        o.autoplay = "win";
        o.dataDir = data.Path().string();
        // On Linux /dev/full opens normally and fails each write as a full disk would, so the path
        // check passes and the failure comes up only during the run.
        if (c.trace) o.trace = "/dev/full";
        if (c.record) o.record = "/dev/full";
        EXPECT_EQ(CheckPaths(o), "");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunSession(o), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        // A run of 30 frames must still report the failure only once.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }

    Engine::Testing::TempDir dir;
    SessionOptions o;
    o.analytics = true;
    // Two levels are missing, so a folder made on the way to the data would show up as "never".
    o.dataDir = (dir.Path() / "never" / "made").string();
    EXPECT_EQ(CheckPaths(o), "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PrintAnalytics(o, stdout), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no game data here"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "never"));
}

// A reader of the trace through a pipe sees every line as it is written, not when a state push
// next flushes the stream.
class TraceOutput : public Engine::Testing::EngineTest {};

TEST_F(TraceOutput, LinesThroughAPipeArriveAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        // Opening /dev/fd with the number of the write end gives the trace the same pipe by way of
        // a file name.
        Trace trace(*app, "/dev/fd/" + std::to_string(fds[1]));
        trace.Write("probe", {{"n", 1}});
        pollfd p{fds[0], POLLIN, 0};
        // A timeout of 0 asks only what is in the pipe already. It also guards the read below,
        // which would wait forever on an empty pipe whose write end is still open here.
        ASSERT_EQ(poll(&p, 1, 0), 1) << "the line is still in the trace's buffer";
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        ASSERT_GT(n, 0);
        EXPECT_NE(std::string(buf, size_t(n)).find("\"event\":\"probe\""), std::string::npos);
    }
    // The trace is gone by now. Closing the read end earlier would turn a last write of the trace
    // into a broken pipe.
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace Game
