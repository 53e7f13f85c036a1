#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <map>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/tween/Tweens.h"

namespace {

using BenchSupport::Headless;
using BenchSupport::ThreadSeconds;

// Long enough that no tween finishes while the benchmark runs.
constexpr float kSeconds = 1e6f;
// tweeny's during() takes a 16-bit count, so the 1e9 ms used here once was cut to 51,712 ms without
// a word; 60 s fits, and the tweens are sought back to the start (untimed) before they could end.
constexpr uint16_t kMilliseconds = 60000;
constexpr int kStepMilliseconds = 16;
constexpr int kStepsBeforeRewind = kMilliseconds / kStepMilliseconds - 10;

// Nanoseconds per tween of the peer at each size, for the ratio our benchmark prints.
std::map<int, double> g_peerNanoseconds;

// Reports the tweens stepped per second of the whole run and returns the timed nanoseconds per tween.
double NanosecondsPerTween(benchmark::State& state, double seconds, int n) {
    state.counters["per_tween"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return seconds * 1e9 / (static_cast<double>(state.iterations()) * n);
}

// Steps the peer's tweens a frame per iteration, each result stored into its slot of a float
// array, rewinding them (untimed) before they end; returns nanoseconds per tween.
double StepTweeny(benchmark::State& state, std::vector<tweeny::tween<float>>& tweens) {
    const int n = static_cast<int>(tweens.size());
    std::vector<float> values(n);
    int steps = 0;
    double timed = 0;
    for (auto _ : state) {
        if (++steps == kStepsBeforeRewind) {
            state.PauseTiming();
            for (auto& t : tweens) t.seek(0);
            steps = 0;
            state.ResumeTiming();
        }
        const double start = ThreadSeconds();
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(kStepMilliseconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        timed += ThreadSeconds() - start;
    }
    return NanosecondsPerTween(state, timed, n);
}

// Steps our manual-timing tweens a frame per iteration, timing the step alone; returns
// nanoseconds per tween.
double StepOurs(benchmark::State& state, const std::vector<float>& values) {
    const int n = static_cast<int>(values.size());
    double timed = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        Engine::Tweens::ManualUpdate(1 / 60.0f, 1 / 60.0f);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        timed += ThreadSeconds() - start;
    }
    return NanosecondsPerTween(state, timed, n);
}

// N tweens stepped by tweeny, each result stored into its slot of a float array: the peer, run
// first so that ours can print the ratio.
void BM_TweenyUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i)
        tweens.push_back(
            tweeny::from(0.f).to(1.f).during(kMilliseconds).via(tweeny::easing::sinusoidalInOut));
    g_peerNanoseconds[n] = StepTweeny(state, tweens);
}
BENCHMARK(BM_TweenyUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Nanoseconds per tween of the peer with four eases in turn.
double g_peerMixedNanoseconds = 0;

// The same with four eases in turn (in-out sine, out quad, in-out cubic, out quart), as a screen
// of many small animations has them.
void BM_TweenyMixedUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto t = tweeny::from(0.f).to(1.f).during(kMilliseconds);
        switch (i % 4) {
            case 0:
                t.via(tweeny::easing::sinusoidalInOut);
                break;
            case 1:
                t.via(tweeny::easing::quadraticOut);
                break;
            case 2:
                t.via(tweeny::easing::cubicInOut);
                break;
            default:
                t.via(tweeny::easing::quarticOut);
                break;
        }
        tweens.push_back(t);
    }
    g_peerMixedNanoseconds = StepTweeny(state, tweens);
}
BENCHMARK(BM_TweenyMixedUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One frame of our library for N float tweens, in-out sine, each writing through its setter (a
// lambda holding the slot's address, kept in the tween itself) into its own slot of a float array.
// Manual timing steps the tweens alone, without the rest of a frame.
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
    const double ours = StepOurs(state, values);
    if (auto peer = g_peerNanoseconds.find(n); peer != g_peerNanoseconds.end())
        state.counters["ratio_to_tweeny"] = ours / peer->second;
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Ours with the same four eases in turn.
void BM_TweenMixedUpdate(benchmark::State& state) {
    Engine::Application app(Headless());
    const int n = static_cast<int>(state.range(0));
    const Engine::Ease eases[] = {Engine::Ease::InOutSine, Engine::Ease::OutQuad, Engine::Ease::InOutCubic,
                                  Engine::Ease::OutQuart};
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        float* slot = &values[i];
        Engine::Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, kSeconds)
            .SetEase(eases[i % 4])
            .SetUpdate(Engine::UpdateTiming::Manual);
    }
    Engine::Tweens::ManualUpdate(1 / 60.0f, 1 / 60.0f);
    const double ours = StepOurs(state, values);
    if (g_peerMixedNanoseconds > 0) state.counters["ratio_to_tweeny"] = ours / g_peerMixedNanoseconds;
}
BENCHMARK(BM_TweenMixedUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
