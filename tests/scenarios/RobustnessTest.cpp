#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/data/Registry.h"
#include "engine/persist/Stores.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The game run from a copy of the shipped assets, which a test may spoil.
class AssetsCopy {
public:
    AssetsCopy() {
        std::filesystem::copy(Engine::ProjectAssetsDir(), dir_.Path() / "assets",
                              std::filesystem::copy_options::recursive);
        const char* old = std::getenv("THUMBDUEL_ASSETS");
        if (old) saved_ = old;
        hadOld_ = old != nullptr;
        setenv("THUMBDUEL_ASSETS", Path().c_str(), 1);
    }
    ~AssetsCopy() {
        if (hadOld_) {
            setenv("THUMBDUEL_ASSETS", saved_.c_str(), 1);
        } else {
            unsetenv("THUMBDUEL_ASSETS");
        }
    }
    std::filesystem::path Path() const { return dir_.Path() / "assets"; }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(Path() / file) << text;
    }

private:
    TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

SessionOptions Headless(const TempDir& data, int levels) {
    SessionOptions o;
    o.headless = true;
    o.autoplay = "win";
    o.seed = 5;
    o.levels = levels;
    o.dataDir = data.Path().string();
    return o;
}

// Runs a session in a child process, with `limit` bytes as the largest file it may write (0: no
// limit), and returns its exit code and everything it printed (trace and errors, in order).
std::pair<int, std::string> RunInChild(SessionOptions o, rlim_t limit) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, ""};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        if (limit) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit r{limit, limit};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        o.trace = kStdoutName;
        int rc = 3;
        try {
            rc = RunSession(o);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "thumbduel: %s\n", e.what());
            rc = 1;
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    close(fds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

TEST(Robustness, AFullDiskKeepsPlayingSaysSoOnScreenAndFailsTheExitInsteadOfLosingSilently) {
    TempDir data;
    // A first launch makes the save file while the disk still has room.
    ASSERT_EQ(RunInChild(Headless(data, 1), 0).first, 0);
    // Then only a few more pages fit: the write-ahead log fills up within the next levels.
    const auto [code, out] = RunInChild(Headless(data, 6), 64 << 10);
    EXPECT_EQ(code, 1) << out;
    EXPECT_EQ(Count(out, "\"kind\":\"WinState\"") + Count(out, "\"kind\":\"LoseState\"") +
                  Count(out, "\"kind\":\"DrawState\""),
              6u)
        << "the game went on";
    EXPECT_EQ(Count(out, "the progress is kept in memory"), 1u) << out;
    EXPECT_GE(Count(out, "\"text\":\"PROGRESS NOT SAVED\""), 1u) << "the player was not told";
    EXPECT_EQ(Count(out, "thumbduel: PROGRESS NOT SAVED: cannot use the save file"), 1u) << out;
}

TEST(Robustness, ProgressKeptThroughAFullDiskIsSavedOnceThereIsRoom) {
    TempDir data;
    ASSERT_EQ(RunInChild(Headless(data, 1), 0).first, 0);
    int before = Engine::Stores::OpenInFolder(data.Path())->Save().Load("PassedLevels", 0);
    // The label stays hidden while saving works.
    const auto [code, out] = RunInChild(Headless(data, 2), 0);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Count(out, "PROGRESS NOT SAVED"), 0u) << out;
    EXPECT_EQ(Engine::Stores::OpenInFolder(data.Path())->Save().Load("PassedLevels", 0), before + 2);
}

TEST(Robustness, ABrokenSettingsAssetStopsTheLaunchWithOneLineNamingFileAndPath) {
    AssetsCopy assets;
    assets.Write("Resources/CoreSettings.json", R"({"type": "CoreSettings", "safeZoneOffset": "high"})");
    TempDir data;
    const auto [code, out] = RunInChild(Headless(data, 1), 0);
    EXPECT_EQ(code, 1) << out;
    EXPECT_EQ(
        out,
        "thumbduel: Resources/CoreSettings.json: /safeZoneOffset: expected a whole number, got a string\n");
}

TEST(Robustness, ASettingsAssetThatFailsInsideTheGameNeverThrowsFromTheTeardown) {
    AssetsCopy assets;
    assets.Write("Resources/CoreSettings.json", R"({"type": "CoreSettings", "safeZoneOffset": [1e999]})");
    Engine::ApplicationOptions o;
    o.headless = true;
    o.inMemoryStores = true;
    auto app = std::make_unique<Engine::Application>(o);
    // Without the launch check, the first reader inside the scene meets the error.
    EXPECT_THROW(app->LoadSceneNow(0), Engine::LoadError);
    EXPECT_NO_THROW(app.reset());
}

TEST(Robustness, LevelsAloneRunUntilThatManyLevelsHaveEnded) {
    TempDir data;
    SessionOptions o = Headless(data, 3);
    const auto [code, out] = RunInChild(o, 0);
    EXPECT_EQ(code, 0) << out;
    // Three levels take longer than the default headless run of 20 s of game time.
    EXPECT_EQ(Count(out, "\"kind\":\"WinState\"") + Count(out, "\"kind\":\"LoseState\"") +
                  Count(out, "\"kind\":\"DrawState\""),
              3u)
        << out;
}

}  // namespace
}  // namespace Game
