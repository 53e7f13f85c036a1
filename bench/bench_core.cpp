/*
 * Measures how the cost of a state push grows with the callbacks registered for that state, beside
 * a bare loop over the same kind of std::function, and what a repeated facade access costs. The
 * push and loop benchmarks share Bump and run at 10, 100 and 1000 callbacks, so their item rates
 * can be set against each other. Setup, including the first push and the first facade access,
 * stays ahead of the timed loops.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameStateMachine.h"

namespace {

using namespace Engine;
using namespace Zub::Core;

// The shipped CoreSettings.
ApplicationOptions Headless() { return BenchSupport::Headless(Engine::ProjectAssetsDir()); }

// The same callback in both benchmarks: one counter bump through a captured pointer.
std::function<void()> Bump(long* counter) {
    return [counter] { ++*counter; };
}

void BM_StatePush(benchmark::State& state) {
    Application app(Headless());
    Scene& scene = app.CreateScene();
    auto* machine = scene.CreateObject("Machine")->AddComponent<GameStateMachine>();
    long counter = 0;
    for (int i = 0; i < state.range(0); ++i) machine->On<CustomStateC>(Bump(&counter));
    machine->Push<CustomStateC>();  // loads the settings outside the timing
    for (auto _ : state) machine->Push<CustomStateC>();
    benchmark::DoNotOptimize(counter);
    // A push counts as range(0) items: 50 pushes with 100 callbacks report 5,000, so the rate
    // reads per callback.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatePush)->Arg(10)->Arg(100)->Arg(1000);

void BM_PlainCallbacks(benchmark::State& state) {
    long counter = 0;
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < state.range(0); ++i) callbacks.push_back(Bump(&counter));
    for (auto _ : state) {
        for (auto& callback : callbacks) callback();
        // Forces the counter's new value out to memory, so increments cannot be folded across
        // iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainCallbacks)->Arg(10)->Arg(100)->Arg(1000);

void BM_FacadeStateMachine(benchmark::State& state) {
    Application app(Headless());
    Scene& scene = app.CreateScene();
    scene.CreateObject("Machine")->AddComponent<GameStateMachine>();
    CommonGameplayFacade::_stateMachine();  // first access searches; steady state is what counts
    for (auto _ : state) benchmark::DoNotOptimize(CommonGameplayFacade::_stateMachine());
}
BENCHMARK(BM_FacadeStateMachine);

}  // namespace
