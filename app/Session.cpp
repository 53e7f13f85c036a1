#include "app/Session.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "app/Autoplay.h"
#include "app/Trace.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoredSettings.h"
#include "src/match/TwoPlayerMode.h"
#include "engine/render/Renderer.h"
#include "src/core/GameplaySettings.h"

namespace Game {

namespace {
constexpr float kDefaultHeadlessSeconds = 20.0f;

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
        std::string pattern = (std::filesystem::temp_directory_path() / "thumbduel-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data folder");
        path = pattern;
    }
    ~FreshFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The level switcher builds the template after the passed ones, so a fresh folder that says
// N - 1 levels are passed starts at template N. Saved progress is never overwritten.
bool StartAtLevel(Engine::Application& app, int level, const std::filesystem::path& dataDir) {
    const Zub::Core::GameplaySettings* settings = Zub::Core::GameplaySettings::Instance();
    const int count = settings ? static_cast<int>(settings->levels.size()) : 0;
    if (level > count) {
        std::cerr << "thumbduel: --level " << level << ": the game has " << count << " level templates\n";
        return false;
    }
    Engine::SaveStore& save = app.Save();
    for (const char* key : {"PassedLevels", "LastSceneNumber", "LastShuffledIndexLevels", "IsLastLevelWinLevels"})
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
        int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        period_ = static_cast<uint64_t>(SDL_GetPerformanceFrequency() / hz);
        next_ = SDL_GetPerformanceCounter() + period_;
    }
    void Wait() {
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < next_) {
            const double ms = 1000.0 * double(next_ - now) / double(SDL_GetPerformanceFrequency());
            if (ms >= 1.0) SDL_Delay(static_cast<uint32_t>(ms));
            while (SDL_GetPerformanceCounter() < next_) {
            }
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
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
    return std::make_pair(w, h);
}

int RunSession(const SessionOptions& o) {
    Engine::ApplicationOptions ao;
    ao.headless = o.headless;
    ao.dataDir = o.dataDir;
    std::unique_ptr<FreshFolder> scratch;
    if (o.level > 0 && ao.dataDir.empty()) {
        scratch = std::make_unique<FreshFolder>();
        ao.dataDir = scratch->path;
    }
    if (auto size = ParseWindowSize(o.window)) std::tie(ao.screenWidth, ao.screenHeight) = *size;
    // The game reseeds the generator once per launch after the first scene load; a seed from the
    // command line goes in right after that, so that runs repeat exactly.
    if (o.seed) {
        unsigned seed = *o.seed;
        Engine::Application::AddLaunchHook([seed](Engine::Application&) { Engine::Random::InitState(seed); });
    }
    Engine::Application app(ao);
    if (!o.scene.empty() && app.SceneIndexOf(o.scene) < 0) {
        std::string names;
        for (int i = 0; i < app.SceneCount(); ++i) names += (i ? ", " : "") + app.SceneNameAt(i);
        std::cerr << "thumbduel: --scene " << o.scene << ": no such scene in the build list (" << names << ")\n";
        return 2;
    }
    if (o.level > 0 && !StartAtLevel(app, o.level, ao.dataDir)) return 2;
    if (o.seed) Engine::Random::InitState(*o.seed);
    if (o.players > 0) app.Settings().SetInt(TwoPlayerMode::kPlayersKey, o.players);
    Trace trace(app, o.trace);
    std::unique_ptr<Autoplay> bot, bot2;
    std::unique_ptr<BotPair> bots;
    if (!o.autoplay.empty()) bot = std::make_unique<Autoplay>(app, o.autoplay);
    if (!o.autoplay2.empty()) bot2 = std::make_unique<Autoplay>(app, o.autoplay2, Autoplay::Side::Right);
    if (bot && bot2) {
        bots = std::make_unique<BotPair>(*bot, *bot2);
        app.GetInput().SetSource(bots.get());
    } else if (bot || bot2) {
        app.GetInput().SetSource(bot ? bot.get() : bot2.get());
    }
    LoadFirstScene(app, o.scene);

    const bool fixedStep = o.dt > 0 || o.headless || !o.screenshot.empty();
    const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
    float seconds = o.seconds;
    if (seconds < 0 && o.headless && o.frames == 0) seconds = kDefaultHeadlessSeconds;
    std::optional<FrameCap> cap;
    if (!o.headless && o.screenshot.empty()) cap.emplace();
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int exitCode = 0;
    while (!app.QuitRequested()) {
        float step = dt;
        if (!fixedStep) {
            uint64_t now = SDL_GetPerformanceCounter();
            step = static_cast<float>((now - last) / freq);
            last = now;
            if (step > 0.1f) step = 0.1f;
        }
        app.Step(step);
        trace.AfterFrame();
        if (cap) cap->Wait();
        if (o.levels > 0 && trace.LevelsEnded() >= o.levels) break;
        if (!o.screenshot.empty() && app.Time() + 1e-6 >= o.screenshotAt) {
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
    return exitCode;
}

}  // namespace Game
