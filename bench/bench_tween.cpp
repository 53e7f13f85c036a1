#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/tween/Tweens.h"

namespace {

Engine::ApplicationOptions Headless() {
    Engine::ApplicationOptions o;
    o.headless = true;
    o.inMemoryStores = true;
    return o;
}

// Long enough that no tween finishes while the benchmark runs.
constexpr float kSeconds = 1e6f;
constexpr int kMilliseconds = 1000000000;

// One frame of our library for N float tweens, in-out sine, each writing through its setter into
// its own slot of a float array. Manual timing steps the tweens alone, without the rest of a frame.
void BM_TweenUpdate(benchmark::State& state) {
    Engine::Application app(Headless());
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        float* slot = &values[i];
        Engine::Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, kSeconds)
            .SetEase(Engine::Ease::InOutSine)
            .SetUpdate(Engine::UpdateTiming::Manual);
    }
    Engine::Tweens::ManualUpdate(1 / 60.0f, 1 / 60.0f);  // first step reads the start values
    for (auto _ : state) {
        Engine::Tweens::ManualUpdate(1 / 60.0f, 1 / 60.0f);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_tween"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same N tweens stepped by tweeny, each result stored into the same kind of array.
void BM_TweenyUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i)
        tweens.push_back(
            tweeny::from(0.f).to(1.f).during(kMilliseconds).via(tweeny::easing::sinusoidalInOut));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(16);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_tween"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenyUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
