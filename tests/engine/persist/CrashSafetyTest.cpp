#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::TempDir;

// The writer cycles through four kinds of write, so that new keys and overwrites of one key are
// both checked in each store.
enum Kind { NewSave, OverwriteSave, NewSetting, OverwriteSetting, KindCount };

Kind KindOf(std::int64_t step) { return static_cast<Kind>(step % KindCount); }
std::string NewKey(int run, std::int64_t step) {
    return "r" + std::to_string(run) + ".k" + std::to_string(step);
}
std::string OverwrittenKey(int run) { return "r" + std::to_string(run) + ".last"; }

// Runs in the forked child: opens its own stores, then writes until killed, reporting each step on
// the pipe only after the write has returned.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int run, int ackFd) {
    try {
        auto stores = Stores::Open(file);
        for (std::int32_t step = 0;; ++step) {
            switch (KindOf(step)) {
                case NewSave:
                    stores->Save().Save(NewKey(run, step), step);
                    break;
                case OverwriteSave:
                    stores->Save().Save(OverwrittenKey(run), step);
                    break;
                case NewSetting:
                    stores->Settings().SetInt(NewKey(run, step), step);
                    break;
                default:
                    stores->Settings().SetInt(OverwrittenKey(run), step);
                    break;
            }
            const char* bytes = reinterpret_cast<const char*>(&step);
            size_t sent = 0;
            while (sent < sizeof step) {
                const ssize_t n = write(ackFd, bytes + sent, sizeof step - sent);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) _exit(4);
                sent += static_cast<size_t>(n);
            }
        }
    } catch (...) {
        _exit(3);
    }
}

// Waits (up to a few seconds) until the writer has reported its first write, or has gone.
std::string AwaitFirstAck(int fd) {
    std::string bytes;
    while (bytes.size() < sizeof(std::int32_t)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::vector<std::int32_t> ReadAcks(int fd, std::string bytes) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // A step cut in half by the kill was never fully reported, so it does not count.
    std::vector<std::int32_t> steps(bytes.size() / sizeof(std::int32_t));
    std::copy_n(bytes.data(), steps.size() * sizeof(std::int32_t), reinterpret_cast<char*>(steps.data()));
    return steps;
}

// Checks one writer's run: every acknowledged step is there, and each overwritten key holds its
// last acknowledged value or, if the kill came between the write and its report, the next one.
void ExpectRunIntact(Stores& stores, int run, std::int32_t acknowledged) {
    SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(acknowledged) + " writes acknowledged");
    const std::int64_t unreported = acknowledged;  // the step that may or may not have landed
    for (std::int64_t step = 0; step < acknowledged; ++step) {
        if (KindOf(step) == NewSave) {
            ASSERT_EQ(stores.Save().Load(NewKey(run, step), std::int64_t{-1}), step) << "step " << step;
        } else if (KindOf(step) == NewSetting) {
            ASSERT_EQ(stores.Settings().GetInt(NewKey(run, step), -1), step) << "step " << step;
        }
    }
    for (Kind kind : {OverwriteSave, OverwriteSetting}) {
        std::optional<std::int64_t> lastAcked;
        for (std::int64_t step = acknowledged - 1; step >= 0; --step)
            if (KindOf(step) == kind) {
                lastAcked = step;
                break;
            }
        const std::string key = OverwrittenKey(run);
        const bool present =
            kind == OverwriteSave ? stores.Save().HasKey(key) : stores.Settings().HasKey(key);
        const std::int64_t value = kind == OverwriteSave ? stores.Save().Load(key, std::int64_t{-1})
                                                         : stores.Settings().GetInt(key, -1);
        const bool mayHaveLanded = KindOf(unreported) == kind;
        if (lastAcked) {
            EXPECT_TRUE(value == *lastAcked || (mayHaveLanded && value == unreported))
                << "kind " << kind << " holds " << value << ", last acknowledged " << *lastAcked;
        } else {
            EXPECT_TRUE(!present || (mayHaveLanded && value == unreported))
                << "kind " << kind << " holds " << value;
        }
    }
    // Nothing beyond the one write in flight may have landed.
    for (std::int64_t step = unreported + 1; step <= unreported + KindCount; ++step) {
        EXPECT_FALSE(stores.Save().HasKey(NewKey(run, step))) << "step " << step;
        EXPECT_FALSE(stores.Settings().HasKey(NewKey(run, step))) << "step " << step;
    }
}

unsigned Seed() {
    if (const char* fixed = std::getenv("THUMBDUEL_CRASH_SEED"))
        return static_cast<unsigned>(std::stoul(fixed));
    return std::random_device{}();
}

TEST(StoreCrashSafetyTest, KilledWritersNeverLoseAnAcknowledgedWrite) {
    constexpr int kRuns = 30;
    const unsigned seed = Seed();
    SCOPED_TRACE("THUMBDUEL_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(500, 30'000);
    std::uniform_int_distribution<int> killEarlyUs(0, 3'000);

    TempDir dir;
    const auto file = dir / "thumbduel.db";
    std::vector<std::int32_t> acknowledged(kRuns, 0);
    int runsKilledMidStream = 0;

    for (int run = 0; run < kRuns; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent holds no connection here: each child opens its own after the fork.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, run, fds[1]);
        }
        close(fds[1]);
        // Most kills come at a random point of the write loop; every fifth comes so early that it
        // may land while the child opens the file and recovers from the kill before.
        std::string early;
        if (run % 5 == 4) {
            std::this_thread::sleep_for(std::chrono::microseconds(killEarlyUs(random)));
        } else {
            early = AwaitFirstAck(fds[0]);
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        const std::vector<std::int32_t> steps = ReadAcks(fds[0], early);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;

        for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], static_cast<std::int32_t>(i));
        acknowledged[run] = static_cast<std::int32_t>(steps.size());
        if (!steps.empty()) ++runsKilledMidStream;

        {
            RawDb raw(file);
            ASSERT_TRUE(raw.Ok());
            ASSERT_EQ(raw.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"})
                << "after run " << run;
        }
        auto stores = Stores::Open(file);
        ExpectRunIntact(*stores, run, acknowledged[run]);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(runsKilledMidStream, 20) << "too few kills landed while the writer was writing";

    // The later runs, their checkpoints and the kills in them must not have lost anything earlier.
    {
        RawDb raw(file);
        EXPECT_EQ(raw.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    auto stores = Stores::Open(file);
    EXPECT_FALSE(stores->MovedAside().has_value());
    for (int run = 0; run < kRuns; ++run) ExpectRunIntact(*stores, run, acknowledged[run]);
    stores.reset();
    EXPECT_TRUE(dir.Entries("thumbduel.db.corrupt").empty());
}

}  // namespace
