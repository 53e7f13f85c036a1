#include "app/Session.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/core/Application.h"
#include "engine/data/Schema.h"
#include "engine/math/Random.h"
#include "app/Autoplay.h"
#include "app/Trace.h"
#include "engine/render/Renderer.h"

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
}  // namespace

int PrintSchema() {
    // Defaults come from fresh instances, and some constructors look at their application.
    Engine::ApplicationOptions ao;
    ao.inMemoryStores = true;
    Engine::Application app(ao);
    std::cout << Engine::FileSchema().dump(2) << "\n";
    return 0;
}

int RunSession(const SessionOptions& o) {
    Engine::ApplicationOptions ao;
    ao.headless = o.headless;
    ao.dataDir = o.dataDir;
    // The game reseeds the generator once per launch after the first scene load; a seed from the
    // command line goes in right after that, so that runs repeat exactly.
    Engine::Application app(ao);
    if (o.seed) {
        unsigned seed = *o.seed;
        app.Launched.Subscribe([seed](Engine::Application&) { Engine::Random::InitState(seed); });
    }
    if (!o.scene.empty() && app.SceneIndexOf(o.scene) < 0) {
        std::string names;
        for (int i = 0; i < app.SceneCount(); ++i) names += (i ? ", " : "") + app.SceneNameAt(i);
        std::cerr << "thumbduel: --scene " << o.scene << ": no such scene in the build list (" << names << ")\n";
        return 2;
    }
    if (o.seed) Engine::Random::InitState(*o.seed);
    Trace trace(app, o.trace);
    std::unique_ptr<Autoplay> bot;
    if (!o.autoplay.empty()) {
        bot = std::make_unique<Autoplay>(app, o.autoplay);
        app.GetInput().SetSource(bot.get());
    }
    LoadFirstScene(app, o.scene);

    const bool fixedStep = o.dt > 0 || o.headless || !o.screenshot.empty();
    const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
    float seconds = o.seconds;
    if (seconds < 0 && o.headless && o.frames == 0) seconds = kDefaultHeadlessSeconds;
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
