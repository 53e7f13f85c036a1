#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/persist/Stores.h"

namespace {

// A database file in a folder of its own under the system temp directory, removed afterwards.
class BenchFile {
public:
    BenchFile() {
        dir_ = std::filesystem::temp_directory_path() /
               ("thumbduel-bench-" + std::to_string(getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir_);
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path File() const { return dir_ / Engine::Stores::FileName(); }

private:
    std::filesystem::path dir_;
};

// One committed save-store write: the player's progress overwritten, as after each level.
void BM_SaveStoreWrite(benchmark::State& state) {
    BenchFile bench;
    auto stores = Engine::Stores::Open(bench.File());
    int level = 0;
    for (auto _ : state) stores->Save().Save("progress.level", ++level);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveStoreWrite)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A committed write of a new key each time, so the table grows.
void BM_SaveStoreWriteNewKey(benchmark::State& state) {
    BenchFile bench;
    auto stores = Engine::Stores::Open(bench.File());
    int i = 0;
    for (auto _ : state) {
        stores->Save().Save("level." + std::to_string(i), i);
        ++i;
    }
}
BENCHMARK(BM_SaveStoreWriteNewKey)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveStoreLoad(benchmark::State& state) {
    BenchFile bench;
    auto stores = Engine::Stores::Open(bench.File());
    stores->Save().Save("progress.level", 12);
    for (auto _ : state) benchmark::DoNotOptimize(stores->Save().Load("progress.level", 0));
}
BENCHMARK(BM_SaveStoreLoad)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoredSettingsWrite(benchmark::State& state) {
    BenchFile bench;
    auto stores = Engine::Stores::Open(bench.File());
    float volume = 0;
    for (auto _ : state) stores->Settings().SetFloat("audio.volume", volume += 0.001f);
}
BENCHMARK(BM_StoredSettingsWrite)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
