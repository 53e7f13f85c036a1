#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/persist/Stores.h"
#include "tests/support/ChildSession.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Clock = std::chrono::steady_clock;

// About how many frames one autoplayed level lasts.
constexpr int kFramesPerLevel = 1000;

// One autoplaying game after another on the same save folder, each killed at a random moment.
struct Lane {
    Engine::Testing::TempDir data;
    pid_t pid = -1;
    int out = -1;
    std::string partial;
    // The kill comes a few milliseconds after the trace reaches this frame (so it lands at the
    // same points of the game on slow builds), or at the latest at killAt.
    int killAfterFrame = 0;
    Clock::time_point killAt;
    // Passed levels as stored before this run, and the wins this run has shown in its trace.
    int before = 0;
    int wins = 0;
    int kills = 0;
    int bestAcknowledged = 0;
    // Coins paid or owed as stored before this run, and what the wins this run showed owe.
    double coinsBefore = 0;
    double owedShown = 0;
    std::minstd_rand random;
};

struct Stored {
    int passedLevels = 0;
    // The money plus what a shown win owes: the next launch pays the debt.
    double coins = 0;
};

// Progress as the store holds it; also checks the file needed no repair.
Stored StoredProgress(const Lane& lane) {
    auto stores = Engine::Stores::OpenInFolder(lane.data.Path());
    EXPECT_FALSE(stores->MovedAside()) << "a kill damaged the save file";
    return {stores->Save().Load("PassedLevels", 0),
            stores->Settings().GetInt("Money", 0) + stores->Save().Load("OwedReward", 0.0)};
}

void Spawn(Lane& lane, const std::vector<Lane>& lanes, unsigned seed, std::mt19937& random) {
    const Stored stored = StoredProgress(lane);
    lane.before = stored.passedLevels;
    lane.coinsBefore = stored.coins;
    lane.owedShown = 0;
    lane.random.seed(seed);
    lane.wins = 0;
    lane.partial.clear();
    SessionOptions o;
    o.headless = true;
    o.autoplay = "win";
    o.seconds = 100000;
    o.seed = seed;
    o.dataDir = lane.data.Path().string();
    const Testing::ChildSession child = Testing::SpawnTracedSession(o, [&lanes] {
        for (const Lane& other : lanes)
            if (other.out >= 0) close(other.out);
    });
    lane.pid = child.pid;
    lane.out = child.out;
    // From the boot until a few levels in: kills land while loading, playing and saving.
    lane.killAfterFrame = std::uniform_int_distribution<int>(1, kFramesPerLevel * 4)(random);
    lane.killAt = Clock::now() + std::chrono::seconds(20);
    // Some kills during the launch itself, before the first line.
    if (random() % 8 == 0)
        lane.killAt =
            Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(random));
}

void ReadTrace(Lane& lane) {
    char buffer[65536];
    const ssize_t n = read(lane.out, buffer, sizeof buffer);
    if (n <= 0) return;
    lane.partial.append(buffer, size_t(n));
    for (size_t end; (end = lane.partial.find('\n')) != std::string::npos; lane.partial.erase(0, end + 1)) {
        const auto line = nlohmann::json::parse(lane.partial.substr(0, end), nullptr, false);
        if (line.is_object() && line.value("frame", 0) >= lane.killAfterFrame && lane.killAfterFrame > 0) {
            lane.killAfterFrame = 0;
            lane.killAt =
                std::min(lane.killAt, Clock::now() + std::chrono::microseconds(lane.random() % 15000));
        }
        if (line.is_object() && line.value("event", "") == "state" && line.value("kind", "") == "WinState") {
            // The win's save is committed before the frame's trace line is written.
            ++lane.wins;
            lane.bestAcknowledged = std::max(lane.bestAcknowledged, lane.before + lane.wins);
        }
        // A win on screen owes its coins; the debt is stored before the line is written.
        if (line.is_object() && line.value("event", "") == "owed")
            lane.owedShown += line.value("amount", 0.0);
    }
}

void KillAndCheck(Lane& lane) {
    kill(lane.pid, SIGKILL);
    int status = 0;
    waitpid(lane.pid, &status, 0);
    // Whatever the kill left unread was written before it, so it was acknowledged too.
    for (pollfd p{lane.out, POLLIN, 0}; poll(&p, 1, 0) == 1 && (p.revents & POLLIN);) {
        const size_t had = lane.partial.size();
        const int wins = lane.wins;
        ReadTrace(lane);
        if (lane.partial.size() == had && lane.wins == wins) break;
    }
    close(lane.out);
    lane.out = -1;
    lane.pid = -1;
    ++lane.kills;
    const Stored progress = StoredProgress(lane);
    const int stored = progress.passedLevels;
    EXPECT_GE(stored, lane.bestAcknowledged) << "kill " << lane.kills << " lost acknowledged progress";
    EXPECT_LE(stored, lane.before + lane.wins + 1) << "more progress stored than was played";
    // Every win shown is paid or owed, exactly once: at most one more debt, whose line the kill
    // cut off, may be stored beyond what the trace showed.
    const double extra = progress.coins - (lane.coinsBefore + lane.owedShown);
    EXPECT_GE(extra, 0) << "kill " << lane.kills << " lost the coins of a shown win";
    EXPECT_TRUE(extra == 0 || extra == 50 + 50 * stored)
        << "kill " << lane.kills << ": " << extra << " coins stored beyond the shown wins";
}

TEST(KillTest, TheGameKilledAtRandomMomentsNeverLosesAcknowledgedProgress) {
    constexpr int kLanes = 4, kKillsPerLane = 26;
    std::mt19937 random(20261225);
    std::vector<Lane> lanes(kLanes);
    unsigned seed = 1;
    for (Lane& lane : lanes) Spawn(lane, lanes, seed++, random);
    for (bool running = true; running;) {
        std::vector<pollfd> polls;
        for (Lane& lane : lanes)
            if (lane.out >= 0) polls.push_back({lane.out, POLLIN, 0});
        poll(polls.data(), polls.size(), 5);
        running = false;
        for (Lane& lane : lanes) {
            if (lane.out < 0) continue;
            running = true;
            pollfd p{lane.out, POLLIN, 0};
            if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) ReadTrace(lane);
            if (Clock::now() < lane.killAt) continue;
            KillAndCheck(lane);
            if (::testing::Test::HasFailure()) return;
            if (lane.kills < kKillsPerLane) Spawn(lane, lanes, seed++, random);
        }
    }
    int kills = 0, progress = 0;
    for (const Lane& lane : lanes) {
        kills += lane.kills;
        progress += lane.bestAcknowledged;
    }
    EXPECT_GE(kills, 100);
    EXPECT_GT(progress, 0) << "no run got as far as a win; the kills tested nothing";
    std::printf("kill test: %d kills, %d acknowledged wins kept\n", kills, progress);
}

}  // namespace
}  // namespace Game
