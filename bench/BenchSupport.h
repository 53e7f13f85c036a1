#pragma once
#include <ctime>
#include <filesystem>

#include "engine/core/Application.h"

namespace BenchSupport {

// CPU time of this thread: on a shared machine the ratios should not count time spent descheduled.
inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A headless application whose stores stay in memory, reading `assets` (none when empty).
inline Engine::ApplicationOptions Headless(const std::filesystem::path& assets = {}) {
    Engine::ApplicationOptions o;
    o.headless = true;
    o.inMemoryStores = true;
    o.assetsDir = assets;
    return o;
}

}  // namespace BenchSupport
