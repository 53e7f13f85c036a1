#include "app/Session.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <tuple>

#include "app/Autoplay.h"
#include "app/Replay.h"
#include "app/Trace.h"
#include "engine/core/Application.h"
#include "engine/core/Locations.h"
#include "engine/data/Schema.h"
#include "engine/math/Random.h"
#include "engine/persist/DataFolderLock.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoredSettings.h"
#include "engine/persist/Stores.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/LiveEditor.h"
#include "engine/render/Renderer.h"
#include "src/core/GameplaySettings.h"
#include "src/core/SingletonData.h"
#include "src/match/TwoPlayerMode.h"
#include "src/ui/ClaimRewardOnClick.h"

namespace Game {

namespace {
// Applies only to a headless run that names no time, frame or level limit, which could otherwise
// go on without end.
constexpr float kDefaultHeadlessSeconds = 20.0f;
// A run that counts levels has no short time limit, only this much game time per level.
// After its last level a run waits this long at most for a won level's reward to be paid.
constexpr float kRewardWaitSeconds = 10.0f;

// A reward claim of the scene that has not paid yet; its window may still be closed. A claim
// switched off (a mode without coins) never pays.
bool RewardPending(Engine::Application& app) {
    if (!app.HasActiveScene()) return false;
    for (auto* claim : app.ActiveScene().FindAll<Zub::ClaimRewardOnClick>(true))
        if (claim->GameObject().ActiveSelf() && !claim->IsRewarded()) return true;
    return false;
}

// A given name has already been checked against the build list by the caller. With no scenes at
// all an empty one is created, so the loop still has something to run.
void LoadFirstScene(Engine::Application& app, const std::string& scene) {
    if (!scene.empty()) {
        app.LoadSceneNow(scene);
    } else if (app.SceneCount() > 0) {
        app.LoadSceneNow(0);
    } else {
        app.CreateScene("Empty");
    }
}
// A data folder for one measuring run, removed when the run ends.
struct FreshFolder {
    std::filesystem::path path;
    FreshFolder() {
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "thumbduel-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data folder");
        path = pattern;
    }
    ~FreshFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The level switcher builds the template after the passed ones, so a fresh folder that says
// N - 1 levels are passed starts at template N. Saved progress is never overwritten.
bool StartAtLevel(Engine::Application& app, int level, const std::filesystem::path& dataDir) {
    const Zub::Core::GameplaySettings* settings = Zub::Core::GameplaySettings::Instance();
    // Without settings the count is 0, so any requested level is refused below.
    const int count = settings ? static_cast<int>(settings->levels.size()) : 0;
    if (level > count) {
        std::cerr << "thumbduel: --level " << level << ": the game has " << count << " level templates\n";
        return false;
    }
    Engine::SaveStore& save = app.Save();
    // One of these keys is enough to refuse, even if the others are absent.
    for (const char* key :
         {"PassedLevels", "LastSceneNumber", "LastShuffledIndexLevels", "IsLastLevelWinLevels"})
        if (save.HasKey(key)) {
            std::cerr << "thumbduel: --level needs a data folder without saved progress; " << dataDir.string()
                      << " holds \"" << key << "\" (leave out --data-dir for a fresh one)\n";
            return false;
        }
    save.SaveInt("PassedLevels", level - 1);
    return true;
}
// Without a working swap interval (virtual displays, some drivers) a windowed game would spin as
// fast as it can; it waits out the rest of a display refresh instead.
class FrameCap {
public:
    FrameCap() {
        SDL_DisplayMode mode;
        // Falls back to 60 Hz when the display mode cannot be read or reports no rate.
        int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        // The period is in counter ticks: a counter of 1,000,000,000 ticks per second at 60 Hz
        // gives 16,666,666.
        period_ = static_cast<uint64_t>(SDL_GetPerformanceFrequency() / hz);
        next_ = SDL_GetPerformanceCounter() + period_;
    }
    void Wait() {
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < next_) {
            const double ms = 1000.0 * double(next_ - now) / double(SDL_GetPerformanceFrequency());
            // Sleeps the whole milliseconds and spins through the rest, since SDL_Delay takes no
            // fractions. With 5.7 ms left it asks for 5 ms and loops for what remains.
            if (ms >= 1.0) SDL_Delay(static_cast<uint32_t>(ms));
            while (SDL_GetPerformanceCounter() < next_) {
            }
            // Counts on from the planned time, not from the present, so small overshoots do not
            // add up.
            next_ += period_;
        } else {
            next_ = now + period_;  // a late frame does not make the next ones hurry
        }
    }

private:
    uint64_t period_ = 0, next_ = 0;
};
}  // namespace

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth field exists to catch trailing text: "1280x720" fills three fields and passes,
    // while "1280x720p" fills four and "1280x" only two.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return std::nullopt;
    // The same bounds hold for the screen line of a recording, so a size accepted here can be
    // replayed.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
    return std::make_pair(w, h);
}

namespace {
// Each command and what it printed; the trace gets them too.
void RunCommands(Engine::Application& app, const std::vector<std::string>& commands, std::FILE* out) {
    auto& console = app.Get<Engine::DebugConsole>();
    for (const std::string& command : commands) {
        const std::string result = console.Execute(command);
        std::fprintf(out, "> %s\n%s%s", command.c_str(), result.c_str(), result.empty() ? "" : "\n");
        app.Report("exec", {{"command", command}, {"output", result}});
    }
    std::fflush(out);
}

std::string Shown(const std::string& text) { return text.size() <= 24 ? text : text.substr(0, 24) + "..."; }

// %.10g drops needless zeros, so a limit of 1.0 reads "1" and 0.5 stays "0.5".
std::string Short(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// A file that may be written: opened for appending (created when missing, then removed again).
std::string CheckWritableFile(const std::string& option, const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    if (existed && std::filesystem::is_directory(path, ec)) return option + " " + path + ": is a folder";
    // Append mode tests write access without emptying a file that already has content.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return option + " " + path + ": cannot write there: " + std::strerror(errno);
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return "";
}
}  // namespace

std::string CheckNumber(const std::string& text, double low, double high, bool whole) {
    const std::string range = "expected " + std::string(whole ? "a whole number" : "a number") + " from " +
                              Short(low) + " to " + Short(high) + ", got '" + Shown(text) + "'";
    if (text.empty()) return range;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Refuses text without a number, trailing characters and overflow such as "1e999". The finite
    // test is needed because strtod accepts "nan", which would slip past both comparisons with the
    // limits.
    if (end == text.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(v) || v < low || v > high)
        return range;
    // The value decides, not the spelling: "3.0" and "1e2" count as whole, "2.5" does not.
    if (whole && v != std::floor(v)) return range;
    return "";
}

std::string CheckPaths(const SessionOptions& o) {
    if (!o.trace.empty() && o.trace != "-" && o.trace != kStdoutName)
        if (std::string e = CheckWritableFile("--trace", o.trace); !e.empty()) return e;
    if (!o.screenshot.empty())
        if (std::string e = CheckWritableFile("--screenshot", o.screenshot); !e.empty()) return e;
    if (!o.record.empty())
        if (std::string e = CheckWritableFile("--record", o.record); !e.empty()) return e;
    // Printing the analytics only reads the folder; it must not make one where there was none.
    if (!o.dataDir.empty() && !o.analytics) {
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        if (!std::filesystem::is_directory(o.dataDir, ec))
            return "--data-dir " + o.dataDir + ": not a folder that can be made" +
                   (ec ? ": " + ec.message() : "");
        const std::string probe = (std::filesystem::path(o.dataDir) / ".thumbduel-probe").string();
        if (std::string e = CheckWritableFile("--data-dir", probe); !e.empty())
            return "--data-dir " + o.dataDir + ": cannot write there";
    }
    return "";
}

std::string CheckAssets(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "no assets folder at " + dir;
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "build.json", ec))
        return "the assets folder " + dir + " has no build.json";
    return "";
}

std::string ClosestName(const std::string& wanted, const std::vector<std::string>& names) {
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string w = lower(wanted);
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const std::string& name : names) {
        const std::string n = lower(name);
        // Edits between the two, ignoring case.
        std::vector<size_t> row(n.size() + 1);
        for (size_t j = 0; j <= n.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= w.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= n.size(); ++j) {
                const size_t above = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (w[i - 1] == n[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        if (row[n.size()] < bestDistance) {
            bestDistance = row[n.size()];
            best = name;
        }
    }
    // Two slips, or a third of a longer name; beyond that it is a different word.
    return bestDistance <= std::max<size_t>(2, wanted.size() / 3) ? best : "";
}

int PrintAnalytics(const SessionOptions& o, std::FILE* out) {
    const std::filesystem::path dir =
        o.dataDir.empty() ? Engine::Stores::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::vector<Engine::AnalyticsEvent> events;
    try {
        // A read that throws ends with a message and exit code 1, before any part of the table is
        // printed.
        events = Engine::AnalyticsLog::ReadFile(dir / Engine::Stores::FileName());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thumbduel: %s\n", e.what());
        return 1;
    }
    std::fprintf(out, "%-6s %7s %12s %6s %16s\n", "level", "starts", "completions", "fails",
                 "median duration");
    // The last column is 14 characters plus " s", matching the 16 of its heading.
    for (const Engine::LevelFigures& f : Engine::SummariseByLevel(events))
        std::fprintf(out, "%-6d %7d %12d %6d %14.1f s\n", f.level, f.starts, f.completions, f.fails,
                     f.medianDuration);
    return 0;
}

int PrintSchema() {
    // Defaults come from fresh instances, and some constructors look at their application.
    Engine::ApplicationOptions ao;
    // This application exists only to build the schema, so nothing it stores has to reach the
    // disk.
    ao.inMemoryStores = true;
    Engine::Application app(ao);
    std::cout << Engine::FileSchema().dump(2) << "\n";
    return 0;
}

int RunSession(const SessionOptions& o) {
    std::unique_ptr<ReplaySource> replay;
    if (!o.replay.empty()) {
        try {
            replay = ReplaySource::Load(o.replay);
        } catch (const std::exception& e) {
            std::cerr << "thumbduel: " << e.what() << "\n";
            return 2;
        }
    }
    // An empty or missing assets folder would play an empty scene for ever.
    if (std::string problem = CheckAssets(Engine::DefaultAssetsDir().string()); !problem.empty()) {
        std::cerr << "thumbduel: " << problem << "\n";
        return 1;
    }
    Engine::ApplicationOptions ao;
    if (replay)
        std::tie(ao.screenWidth, ao.screenHeight) =
            std::make_pair(replay->ScreenWidth(), replay->ScreenHeight());
    ao.headless = o.headless;
    ao.dataDir = o.dataDir;
    std::unique_ptr<FreshFolder> scratch;
    if (o.level > 0 && ao.dataDir.empty()) {
        scratch = std::make_unique<FreshFolder>();
        ao.dataDir = scratch->path;
    }
    if (auto size = ParseWindowSize(o.window)) std::tie(ao.screenWidth, ao.screenHeight) = *size;
    // Two games on one save file would each write back their own coins over the other's.
    std::unique_ptr<Engine::DataFolderLock> folderLock;
    try {
        std::string inUse;
        folderLock = Engine::DataFolderLock::Take(
            ao.dataDir.empty() ? Engine::Stores::DefaultDataDir() : std::filesystem::path(ao.dataDir), inUse);
        if (!folderLock) {
            std::cerr << inUse << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // The game reseeds the generator once per launch after the first scene load; a seed from the
    // command line goes in right after that, so that runs repeat exactly.
    Engine::Application app(ao);
    if (o.seed) {
        unsigned seed = *o.seed;
        app.Launched.Subscribe([seed](Engine::Application&) { Engine::Random::InitState(seed); });
    }
    Zub::Core::LoadSettingsAssets(app);
    if (!o.scene.empty() && app.SceneIndexOf(o.scene) < 0) {
        std::vector<std::string> names;
        std::string list;
        for (int i = 0; i < app.SceneCount(); ++i) {
            names.push_back(app.SceneNameAt(i));
            list += (i ? ", " : "") + names.back();
        }
        const std::string closest = ClosestName(o.scene, names);
        std::cerr << "thumbduel: --scene " << o.scene << ": no such scene in the build list"
                  << (closest.empty() ? "" : "; did you mean " + closest + "?") << " (" << list << ")\n";
        return 2;
    }
    if (o.level > 0 && !StartAtLevel(app, o.level, ao.dataDir)) return 2;
    if (o.seed) Engine::Random::InitState(*o.seed);
    if (o.players > 0) app.Settings().SetInt(TwoPlayerMode::kPlayersKey, o.players);
    Trace trace(app, o.trace);
    if (o.headless && o.trace.empty() && !o.quiet) trace.PrintSummary(stdout);
    std::unique_ptr<Autoplay> bot, bot2;
    std::unique_ptr<BotPair> bots;
    const BotModel model{o.botReaction, o.botPush, o.botPeriod};
    const unsigned botSeed = o.seed.value_or(0);
    if (!o.autoplay.empty())
        bot = std::make_unique<Autoplay>(app, o.autoplay, Autoplay::Side::Left, model, botSeed);
    if (!o.autoplay2.empty())
        bot2 = std::make_unique<Autoplay>(app, o.autoplay2, Autoplay::Side::Right, model, botSeed);
    if (bot && bot2) {
        bots = std::make_unique<BotPair>(*bot, *bot2);
        app.GetInput().SetSource(bots.get());
    } else if (bot || bot2) {
        app.GetInput().SetSource(bot ? bot.get() : bot2.get());
    }
    if (replay) {
        app.GetInput().SetSource(replay.get());
        app.GetInput().SetDeviceEventsIgnored(true);
    }
    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.record.empty()) {
        try {
            recorder = std::make_unique<ReplayRecorder>(app.GetInput(), o.record, app.ScreenWidth(),
                                                        app.ScreenHeight());
        } catch (const std::exception& e) {
            std::cerr << "thumbduel: " << e.what() << "\n";
            return 2;
        }
    }
    if (o.console) app.Get<Engine::DebugConsole>().Open();
    // The editor records where loaded objects come from, so it starts before the first load.
    if (o.watch) app.Get<Engine::DebugConsole>().Editor().StartWatching();
    if (!o.exec.empty()) app.Get<Engine::DebugConsole>().Editor();
    LoadFirstScene(app, o.scene);

    const bool fixedStep = o.dt > 0 || o.headless || !o.screenshot.empty();
    const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
    float seconds = o.seconds;
    if (seconds < 0 && o.headless && o.frames == 0 && o.levels == 0) seconds = kDefaultHeadlessSeconds;
    std::optional<FrameCap> cap;
    if (!o.headless && o.screenshot.empty()) cap.emplace();
    // The coins of a won level land (and pay) a moment after the win; a run that stops after its
    // last level stays until then, so that every level it won is paid.
    double lastEndAt = -1;
    // A fixed step reads no clock, so that a headless run never calls the window system's library.
    uint64_t last = fixedStep ? 0 : SDL_GetPerformanceCounter();
    const double freq = fixedStep ? 1.0 : static_cast<double>(SDL_GetPerformanceFrequency());
    int exitCode = 0;
    while (!app.QuitRequested()) {
        float step = dt;
        if (!fixedStep) {
            uint64_t now = SDL_GetPerformanceCounter();
            step = static_cast<float>((now - last) / freq);
            last = now;
            if (step > 0.1f) step = 0.1f;
        }
        const int loadsBefore = app.ScenesLoaded();
        app.Step(step);
        trace.AfterFrame();
        // After the first frame, by which the start scene has handed over to the level.
        if (app.FrameCount() == 1)
            RunCommands(app, o.exec, o.trace == "-" || o.trace == kStdoutName ? stderr : stdout);
        if (cap) cap->Wait();
        if (o.levels > 0 && trace.LevelsEnded() >= o.levels) {
            if (lastEndAt < 0) lastEndAt = app.Time();
            if (trace.LastFinish() != "WinState" || !RewardPending(app) ||
                app.Time() >= lastEndAt + kRewardWaitSeconds)
                break;
        }
        // A scene loaded at the end of the step has not been drawn yet: its first frame is the
        // next one, and the picture must show what a player sees.
        if (!o.screenshot.empty() && app.Time() + 1e-6 >= o.screenshotAt &&
            app.ScenesLoaded() == loadsBefore) {
            std::string error;
            if (!app.Get<Engine::Renderer>().SaveScreenshot(o.screenshot, &error)) {
                std::cerr << "thumbduel: " << error << "\n";
                exitCode = 1;
            }
            break;
        }
        if (o.frames > 0 && app.FrameCount() >= o.frames) break;
        if (seconds >= 0 && app.Time() + 1e-6 >= seconds) break;
    }
    app.Quit();
    app.GetInput().SetSource(nullptr);
    // A trace or recording that lost lines would pass for a whole one.
    if (recorder && !recorder->Finish()) exitCode = 1;
    if (!trace.Complete()) exitCode = 1;
    if (!app.GetStores().Flush()) {
        std::string reason = app.GetStores().UnsavedReason();
        if (reason.rfind("thumbduel: ", 0) == 0) reason.erase(0, 11);
        std::cerr << "thumbduel: PROGRESS NOT SAVED: " << reason << "\n";
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace Game
