#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace {

Engine::ApplicationOptions Headless(const std::filesystem::path& data) {
    Engine::ApplicationOptions o;
    o.headless = true;
    o.dataDir = data;
    return o;
}

// A data folder of this run's own, so that benchmarks run side by side do not share a save.
struct TempData {
    std::filesystem::path dir;
    TempData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "thumbduel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("bench: cannot make a temporary folder");
        dir = pattern;
    }
    ~TempData() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// The duel played by the `win` bot, after a warm-up of 120 frames.
struct PlayedDuel {
    Engine::Application& app;
    Game::Autoplay bot;
    explicit PlayedDuel(Engine::Application& a) : app(a), bot(a, "win") {
        app.GetInput().SetSource(&bot);
        app.LoadSceneNow(0);
        app.StepFrames(120, 1.0f / 60.0f);
    }
    ~PlayedDuel() { app.GetInput().SetSource(nullptr); }
};

// One frame of the duel (physics, referee, rig, animation, interface bookkeeping) with the bot
// playing, after a warm-up of 120 frames.
void BM_DuelFrame(benchmark::State& state) {
    TempData data;
    Engine::Application app(Headless(data.dir));
    PlayedDuel duel(app);
    for (auto _ : state) app.Step(1.0f / 60.0f);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The same frame drawn through the offscreen video driver (Mesa's software renderer) on a
// 540 x 960 screen, through desktop GL (argument 0) or OpenGL ES (1). glFinish waits for the
// picture, so the figure is the whole frame, drawing included.
void BM_DuelFrameDrawn(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempData data;
    Engine::ApplicationOptions o = Headless(data.dir);
    o.headless = false;
    o.screenWidth = 540;
    o.screenHeight = 960;
    o.openGlEs = state.range(0) == 1;
    Engine::Application app(o);
    PlayedDuel duel(app);
    glFinish();
    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
        glFinish();
    }
}
BENCHMARK(BM_DuelFrameDrawn)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The interface's share of a duel frame: every canvas laid out and the bot's touches hit-tested,
// as the event system does at the start of a frame, and the canvases' own layout after
// LateUpdate. Timed by hand after each frame, so that the game moves on between passes.
void BM_DuelInterface(benchmark::State& state) {
    TempData data;
    Engine::Application app(Headless(data.dir));
    PlayedDuel duel(app);
    auto& events = app.Get<Engine::EventSystem>();
    std::vector<Engine::Canvas*> canvases;
    size_t hits = 0;
    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
        auto start = std::chrono::steady_clock::now();
        app.ActiveScene().FindAllInto(canvases);
        for (Engine::Canvas* c : canvases) c->UpdateLayout();
        for (const Engine::Touch& t : app.GetInput().Touches()) hits += events.RaycastAll(t.position).size();
        for (Engine::Canvas* c : canvases) c->LateUpdate();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_DuelInterface)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

struct Idle : Engine::Behaviour {
    void Update() override {}
};

// The same frame with 10,000 idle objects added to the duel scene: what the crowd costs is
// their own empty updates, nothing more.
void BM_CrowdedDuelFrame(benchmark::State& state) {
    TempData data;
    Engine::Application app(Headless(data.dir));
    Game::Autoplay bot(app, "win");
    app.GetInput().SetSource(&bot);
    // Every scene gets the crowd, so that a level reloaded while the benchmark runs keeps it.
    app.SceneLoaded.Subscribe([](Engine::Scene& scene) {
        for (int i = 0; i < 10000; ++i) scene.CreateObject("Idle")->AddComponent<Idle>();
    });
    app.LoadSceneNow(0);
    app.StepFrames(120, 1.0f / 60.0f);
    for (auto _ : state) app.Step(1.0f / 60.0f);
    app.GetInput().SetSource(nullptr);
}
BENCHMARK(BM_CrowdedDuelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// From a fresh application to the first frame of the level: boot scene, level scene with its
// template built, one frame.
void BM_StartToFirstLevelFrame(benchmark::State& state) {
    for (auto _ : state) {
        TempData data;
        Engine::Application app(Headless(data.dir));
        app.LoadSceneNow(0);
        while (app.ActiveScene().Name() == "Boot") app.Step(1.0f / 60.0f);
        app.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(app.FrameCount());
    }
}
BENCHMARK(BM_StartToFirstLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
