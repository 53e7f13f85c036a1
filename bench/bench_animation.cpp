#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "src/animation/MovementAnimation.h"
#include "src/gameplay/Pool.h"
#include "src/gameplay/PoolHub.h"

namespace {

using BenchSupport::Headless;
using BenchSupport::ThreadSeconds;

constexpr float kDt = 1 / 60.0f;
// Long enough that no move finishes while the benchmark runs.
constexpr float kSeconds = 1e6f;

// Time per iteration of the benchmark each ratio is taken against; they run first.
double g_instantiateSeconds = 0;
double g_tweenSeconds = 0;

double SecondsPerIteration(const benchmark::State& state, double total) {
    return total / static_cast<double>(state.iterations());
}

// A coin of ten objects: a root carrying the pool member and nine children with a mesh each.
Engine::Prefab* CoinTemplate(Engine::Application& app) {
    auto prefab = std::make_unique<Engine::Prefab>();
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"id", "root"}, {"name", "Coin"}, {"components", {{{"type", "PoolMember"}}}}});
    for (int i = 0; i < 9; ++i)
        objects.push_back({{"id", "part" + std::to_string(i)},
                           {"name", "Part"},
                           {"parent", "root"},
                           {"position", {i * 0.1, 0, 0}},
                           {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}}}}});
    prefab->Objects() = std::move(objects);
    return static_cast<Engine::Prefab*>(app.Assets().Add("Bench/Coin", std::move(prefab)));
}

// Instantiates the template N times and destroys the copies at the end of one frame.
void BM_InstantiateTemplate(benchmark::State& state) {
    Engine::Application app(Headless());
    Engine::Scene& scene = app.CreateScene("Bench");
    Engine::Prefab* coin = CoinTemplate(app);
    const int n = static_cast<int>(state.range(0));
    std::vector<Engine::SceneObject*> copies(n);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < n; ++i) copies[i] = Engine::InstantiatePrefab(scene, *coin);
        for (Engine::SceneObject* c : copies) Engine::Destroy(c);
        app.Step(kDt);
        total += ThreadSeconds() - start;
    }
    g_instantiateSeconds = SecondsPerIteration(state, total);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Hands out N copies from a prewarmed pool and takes them all back one frame later (their
// lifetime is shorter than a frame).
void BM_PoolSpawn(benchmark::State& state) {
    Engine::Application app(Headless());
    Engine::Scene& scene = app.CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    auto kind = std::make_unique<Zub::PoolType>();
    kind->poolName = "Coins";
    kind->prefab = CoinTemplate(app);
    kind->size = n;
    kind->lifetime = kDt / 2;
    auto* coins = static_cast<Zub::PoolType*>(app.Assets().Add("Bench/Coins", std::move(kind)));
    Engine::SceneObject* holder = scene.CreateObject("Hub");
    holder->SetActive(false);
    auto* hub = holder->AddComponent<Zub::PoolHub>();
    hub->_poolTypes.emplace_back(coins);
    holder->SetActive(true);
    Zub::Pool* pool = hub->PoolOf(coins);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < n; ++i) hub->Spawn(coins, {0, 1, 0});
        app.Step(kDt);
        total += ThreadSeconds() - start;
    }
    if (pool->IdleCount() != n) state.SkipWithError("copies did not come back");
    if (g_instantiateSeconds > 0)
        state.counters["ratio_to_instantiate"] = SecondsPerIteration(state, total) / g_instantiateSeconds;
}
BENCHMARK(BM_PoolSpawn)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of N raw move tweens, each on its own object: the floor for the animations below.
void BM_TweenUpdate(benchmark::State& state) {
    Engine::Application app(Headless());
    Engine::Scene& scene = app.CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Engine::SceneObject* o = scene.CreateObject("Moved");
        Engine::Tweens::Move(o->GetTransform(), {0, 2, 0}, kSeconds).SetEase(Engine::Ease::InOutSine);
    }
    app.Step(kDt);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        app.Step(kDt);
        total += ThreadSeconds() - start;
    }
    g_tweenSeconds = SecondsPerIteration(state, total);
    state.counters["per_tween"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame of N playing move animations (the same moves, through the components).
void BM_AnimationPlay(benchmark::State& state) {
    Engine::Application app(Headless());
    Engine::Scene& scene = app.CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Engine::SceneObject* o = scene.CreateObject("Animated");
        o->SetActive(false);
        auto* m = o->AddComponent<Zub::Animations::MovementAnimation>();
        m->_endPoint = {0, 2, 0};
        m->duration = kSeconds;
        o->SetActive(true);
    }
    app.Step(kDt);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        app.Step(kDt);
        total += ThreadSeconds() - start;
    }
    state.counters["per_animation"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (g_tweenSeconds > 0)
        state.counters["ratio_to_tweens"] = SecondsPerIteration(state, total) / g_tweenSeconds;
}
BENCHMARK(BM_AnimationPlay)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
