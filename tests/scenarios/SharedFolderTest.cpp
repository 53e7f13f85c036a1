#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Session.h"
#include "engine/persist/Stores.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

SessionOptions Winning(const Engine::Testing::TempDir& data, int levels, unsigned seed) {
    SessionOptions o;
    o.headless = true;
    o.autoplay = "win";
    o.levels = levels;
    o.seed = seed;
    o.dataDir = data.Path().string();
    return o;
}

// Two games on one data folder would each write back their own coins over the other's. The
// second is refused with one line while the first plays, and the first loses no coin.
TEST(SharedFolder, ASecondGameOnTheSameFolderIsRefusedAndTheFirstKeepsEveryCoin) {
    Engine::Testing::TempDir data;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        SessionOptions o = Winning(data, 3, 1);
        o.trace = kStdoutName;
        int rc = 3;
        try {
            rc = RunSession(o);
        } catch (...) {
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    close(fds[1]);
    // The first game holds the folder once its trace has begun.
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 60000), 1);

    ::testing::internal::CaptureStderr();
    const int second = RunSession(Winning(data, 2, 2));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(err, "thumbduel: the data folder " + data.Path().string() +
                       " is in use by another game (process " + std::to_string(first) +
                       "); one game per data folder, so this one does not start\n");

    char buffer[65536];
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    {
        auto stores = Engine::Stores::OpenInFolder(data.Path());
        EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 3);
        EXPECT_EQ(stores->Settings().GetInt("Money", 0), 100 + 150 + 200);
    }

    // Once the first has gone, the folder is free again.
    EXPECT_EQ(RunSession(Winning(data, 1, 3)), 0);
    auto stores = Engine::Stores::OpenInFolder(data.Path());
    const int passed = stores->Save().Load("PassedLevels", 0);
    EXPECT_GE(passed, 3);
    EXPECT_EQ(stores->Settings().GetInt("Money", 0), 450 + (passed > 3 ? 250 : 0));
}

}  // namespace
}  // namespace Game
