#pragma once
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Application.h"

namespace BenchSupport {

// CPU time of this thread: on a shared machine the ratios should not count time spent descheduled.
inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Pushes everything made so far out of the caches, by writing a buffer well beyond the largest
// cache, so that a measurement meets its data the way a game does long after making it.
inline void EvictCaches() {
    const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
    static std::vector<char> sweep(
        std::max<size_t>(size_t{64} << 20, l3 > 0 ? 4 * static_cast<size_t>(l3) : 0));
    for (size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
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
