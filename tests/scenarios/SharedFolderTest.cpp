#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Session.h"
#include "engine/persist/Stores.h"
#include "tests/support/ChildSession.h"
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
    const Testing::ChildSession child = Testing::SpawnTracedSession(Winning(data, 3, 1));
    const pid_t first = child.pid;
    // The first game holds the folder once its trace has begun.
    pollfd p{child.out, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 60000), 1);

    ::testing::internal::CaptureStderr();
    const int second = RunSession(Winning(data, 2, 2));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(err, "thumbduel: the data folder " + data.Path().string() +
                       " is in use by another game (process " + std::to_string(first) +
                       "); one game per data folder, so this one does not start\n");

    char buffer[65536];
    while (read(child.out, buffer, sizeof buffer) > 0) {
    }
    close(child.out);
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
