#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <string>

#include "app/Session.h"
#include "app/Trace.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

TEST(AppOptions, WindowSizesParseOnlyWhenWellFormedAndReasonable) {
    struct Case {
        const char* text;
        int w, h;  // 0: refused
    } cases[] = {{"1280x720", 1280, 720}, {"540X960", 540, 960}, {"64x64", 64, 64},  {"1280x", 0, 0},
                 {"x720", 0, 0},          {"1280*720", 0, 0},    {"12x5", 0, 0},     {"99999x720", 0, 0},
                 {"1280x720x3", 0, 0},    {"", 0, 0},            {"-5x-5", 0, 0},    {"1280x720 ", 0, 0}};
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

// A reader of the trace through a pipe sees every line as it is written, not when a state push
// next flushes the stream.
class TraceOutput : public Engine::Testing::EngineTest {};

TEST_F(TraceOutput, LinesThroughAPipeArriveAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        Trace trace(*app, "/dev/fd/" + std::to_string(fds[1]));
        trace.Write("probe", {{"n", 1}});
        pollfd p{fds[0], POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 0), 1) << "the line is still in the trace's buffer";
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        ASSERT_GT(n, 0);
        EXPECT_NE(std::string(buf, size_t(n)).find("\"event\":\"probe\""), std::string::npos);
    }
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace Game
