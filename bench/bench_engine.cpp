#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace Engine;

struct Idle : Behaviour {
    void Update() override {}
};
// An update with a body: what calling a behaviour costs, since empty ones are never called.
struct Ticking : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Spinner : Behaviour {
    float speed = 1;
    Vector3 axis{0, 1, 0};
    std::string label;
};
struct Follower : Behaviour {
    Ref<SceneObject> target;
    float distance = 2;
};
struct Tinted : Behaviour {
    Color color;
    int layerMask = -1;
};

ENGINE_REGISTER_COMPONENT(Spinner, Engine::Behaviour)
    .Field("speed", &Spinner::speed)
    .Field("axis", &Spinner::axis)
    .Field("label", &Spinner::label);
ENGINE_REGISTER_COMPONENT(Follower, Engine::Behaviour)
    .Field("target", &Follower::target)
    .Field("distance", &Follower::distance);
ENGINE_REGISTER_COMPONENT(Tinted, Engine::Behaviour)
    .Field("color", &Tinted::color)
    .Field("layerMask", &Tinted::layerMask);

ApplicationOptions Headless(const std::filesystem::path& assets = {}) {
    ApplicationOptions o = BenchSupport::Headless(assets);
    o.fixedDeltaTime = 1000;  // frame dispatch only: no fixed steps
    return o;
}

// Frames of range(0) idle behaviours; with a camera and a screen canvas, every service linked
// into this program (interface, event system, renderer, physics, tweens, routines, audio) has work
// to look for, and none of them may grow with behaviours that are not theirs.
template <class Kind = Idle>
void DispatchFrames(benchmark::State& state, bool withServiceWork) {
    Application app(Headless());
    Scene& scene = app.CreateScene();
    if (withServiceWork) {
        scene.CreateObject("Camera")->AddComponent<Camera>();
        scene.CreateObject("Canvas")->AddComponent<Canvas>();
    }
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o")->AddComponent<Kind>();
    app.Step(0.016f);
    for (auto _ : state) app.Step(0.016f);
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameDispatch(benchmark::State& state) { DispatchFrames(state, false); }
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameDispatchAllServices(benchmark::State& state) { DispatchFrames(state, true); }
BENCHMARK(BM_FrameDispatchAllServices)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameDispatchWorking(benchmark::State& state) { DispatchFrames<Ticking>(state, false); }
BENCHMARK(BM_FrameDispatchWorking)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Unloading a scene of n objects in trees of ten, each with a behaviour. A scene is unloaded long
// after it was made, so its memory is met cold; a 10,000-object scene just built would still sit
// in the caches where a 100,000-object one cannot, and the two sizes would then compare the caches
// rather than the teardown. The warm variant shows that difference.
void SceneTeardown(benchmark::State& state, bool cold) {
    Application app(Headless());
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("Big");
        SceneObject* parent = nullptr;
        for (int i = 0; i < state.range(0); ++i) {
            SceneObject* o = scene->CreateObject("o", i % 10 ? parent : nullptr);
            if (i % 10 == 0) parent = o;
            o->AddComponent<Idle>();
        }
        if (cold) BenchSupport::EvictCaches();
        state.ResumeTiming();
        scene->DestroyAll();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_SceneTeardown(benchmark::State& state) { SceneTeardown(state, true); }
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SceneTeardownWarm(benchmark::State& state) { SceneTeardown(state, false); }
BENCHMARK(BM_SceneTeardownWarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefDeref(benchmark::State& state) {
    Application app(Headless());
    Scene& scene = app.CreateScene();
    Ref<Spinner> ref(scene.CreateObject("o")->AddComponent<Spinner>());
    for (auto _ : state) {
        // The handle escapes, so every iteration reloads and checks it.
        benchmark::DoNotOptimize(ref);
        if (Spinner* s = ref.Get()) benchmark::DoNotOptimize(s->speed);
    }
}
BENCHMARK(BM_RefDeref);

// A scene of n objects with three components each, every tenth following another object.
std::string MakeScene(int n) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        nlohmann::json o = {{"id", "o" + std::to_string(i)},
                            {"name", "Object " + std::to_string(i)},
                            {"position", {i * 0.5, 0, 1}},
                            {"rotation", {0, i % 360, 0}}};
        if (i % 10) o["parent"] = "o" + std::to_string(i - i % 10);
        o["components"] = {
            {{"type", "Spinner"}, {"speed", i * 0.1}, {"axis", {0, 1, 0}}, {"label", "spin"}},
            {{"type", "Follower"}, {"target", {{"ref", "o" + std::to_string((i * 7) % n)}}}, {"distance", 3}},
            {{"type", "Tinted"}, {"color", {1, 0.5, 0.25, 1}}, {"layerMask", 5}},
        };
        objects.push_back(o);
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

struct SceneFiles {
    std::filesystem::path dir;
    std::string text;
    explicit SceneFiles(int n) {
        dir = std::filesystem::temp_directory_path() / ("thumbduel-bench-" + std::to_string(n));
        std::filesystem::create_directories(dir / "scenes");
        text = MakeScene(n);
        std::ofstream(dir / "scenes/Big.json") << text;
        std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/Big.json"]})";
    }
    ~SceneFiles() { std::filesystem::remove_all(dir); }
};

void BM_SceneLoad(benchmark::State& state) {
    SceneFiles files(static_cast<int>(state.range(0)));
    Application app(Headless(files.dir));
    for (auto _ : state) {
        Scene& s = app.LoadSceneNow(0);
        benchmark::DoNotOptimize(&s);
    }
}
BENCHMARK(BM_SceneLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_JsonParseOnly(benchmark::State& state) {
    SceneFiles files(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto j = nlohmann::json::parse(files.text);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_JsonParseOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
