#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/routine/Routine.h"

namespace {

Engine::Routine EveryFrame(long* resumes) {
    for (;;) {
        co_await Engine::NextFrame();
        ++*resumes;
    }
}

// Whole frames of an otherwise empty application in which N routines wait for the next frame;
// the per-resume figure includes the frame's own fixed cost spread over the routines.
void BM_RoutineResume(benchmark::State& state) {
    Engine::Application app(BenchSupport::Headless());
    const int n = static_cast<int>(state.range(0));
    long resumes = 0;
    for (int i = 0; i < n; ++i) Engine::StartRoutine(EveryFrame(&resumes));
    app.Step(1 / 60.0f);
    resumes = 0;
    for (auto _ : state) app.Step(1 / 60.0f);
    if (resumes != static_cast<long>(state.iterations()) * n) state.SkipWithError("a routine missed a frame");
    state.counters["per_resume"] =
        benchmark::Counter(double(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
