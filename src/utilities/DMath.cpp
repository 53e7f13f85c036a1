/*
 * Wraps the engine's random generator in convenient draws, adds rounding and tolerance tests, and
 * seeds that generator at launch. A static registration hooks SeedOnLaunch into the application's
 * start; it reads the saved launch count, stores the next one and derives the seed from the count
 * it read. The draws share one generator, so adding or reordering a draw shifts the values that
 * follow.
 */
#include "src/utilities/DMath.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/Application.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Zub::Utilities {

namespace {

// The launch counter of the running application, bound to its save store.
struct LaunchSeed {
    // Empty until DMath::Seed() first asks for it, because the container needs arguments to be
    // built.
    std::optional<Databases::DataContainer<int>> seed;
};

// On a tie the floor is kept if even: 2.5 stays 2, 3.5 becomes 4, -0.5 becomes 0. The parity test
// compares with 0 because fmod keeps the sign, giving -1 for a negative odd floor.
double HalfToEven(double v) {
    double r = std::floor(v);
    double frac = v - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0)) r += 1.0;
    return r;
}

// Cuts 2.9 to 2 and -2.9 to -2. NaN, the one value unequal to itself, gives 0, and values beyond
// int stop at its limits, since casting them directly would be undefined.
int CutToInt(float v) {
    if (!(v == v)) return 0;
    double t = std::trunc(static_cast<double>(v));
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

// Exists for its initializer: the hook is added during static initialization, and the comma
// expression supplies the bool.
[[maybe_unused]] const bool registered =
    (Engine::Application::AddLaunchHook([](Engine::Application& app) { DMath::SeedOnLaunch(app); }), true);

}  // namespace

float DMath::Random(float min, float max) { return Engine::Random::Range(min, max); }

float DMath::RandomFloat(Engine::Vector2 range) { return Engine::Random::Range(range.x, range.y); }

float DMath::RandomByAmplitude(float a) { return Engine::Random::Range(-a, a); }

int DMath::Random(int min, int max) {
    // The real is drawn in double precision so that wide ranges still reach every integer.
    const double u = static_cast<double>(Engine::Random::NextBits()) / 4294967295.0;
    // Weighting the two ends avoids max - min, which could overflow int. For 0..2, v up to 0.5
    // rounds to 0, v from 1.5 rounds to 2, and the middle half gives 1.
    const double v = static_cast<double>(min) * (1.0 - u) + static_cast<double>(max) * u;
    return static_cast<int>(HalfToEven(v));
}

int DMath::RandomInt(Engine::Vector2 range) { return Random(CutToInt(range.x), CutToInt(range.y)); }

// Never 0; a draw of exactly 0.5 counts as -1.
int DMath::RandomSign() { return Engine::Random::Value() > 0.5f ? 1 : -1; }

Engine::Vector3 DMath::RandomPointInsideBox(float x, float y, float z, bool includeNegative) {
    // Braces fix the order of the three draws.
    return Engine::Vector3{Engine::Random::Range(includeNegative ? -x : 0.0f, x),
                           Engine::Random::Range(includeNegative ? -y : 0.0f, y),
                           Engine::Random::Range(includeNegative ? -z : 0.0f, z)};
}

Engine::Vector3 DMath::RandomPointInsideBox(float a, bool includeNegative) {
    return RandomPointInsideBox(a, a, a, includeNegative);
}

Engine::Vector3 DMath::RandomPointInsideBox2D(float a, bool includeNegative) {
    return Engine::Vector3{Engine::Random::Range(includeNegative ? -a : 0.0f, a),
                           Engine::Random::Range(includeNegative ? -a : 0.0f, a), 0.0f};
}

Engine::Vector3 DMath::RandomPointInsideBox(Engine::Vector3 a, Engine::Vector3 b) {
    return Engine::Vector3{Engine::Random::Range(a.x, b.x), Engine::Random::Range(a.y, b.y),
                           Engine::Random::Range(a.z, b.z)};
}

Engine::Quaternion DMath::RandomRotation() {
    return Engine::Quaternion::Euler(Engine::Vector3{Engine::Random::Range(-360.0f, 360.0f),
                                                     Engine::Random::Range(-360.0f, 360.0f),
                                                     Engine::Random::Range(-360.0f, 360.0f)});
}

int DMath::Round(float val) { return Engine::Mathf::RoundToInt(val); }

// The comparison is strict: a difference equal to the tolerance fails, and so does any NaN.
bool DMath::Almost(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

bool DMath::AlmostZero(float a, float tolerance) { return std::fabs(a) < tolerance; }

// Measures straight-line distance, not each axis: 0.008 off on two axes is about 0.0113 apart and
// fails the default threshold.
bool DMath::Almost(Engine::Vector3 a, Engine::Vector3 b, float threshold) {
    return Engine::Vector3::Distance(a, b) < threshold;
}

Engine::Vector3 DMath::Multiply(Engine::Vector3 a, Engine::Vector3 b) { return Engine::Vector3::Scale(a, b); }

Databases::DataContainer<int>& DMath::Seed() {
    auto& seed = Engine::Application::Current().Local<LaunchSeed>().seed;
    if (!seed) seed.emplace("_seed", 0, true, true);
    return *seed;
}

// Seed() uses the current application, so app must be that one. With a stored count of 3 and a
// 0.02 s step, the seed is 0.02 × 1000 × 3 = 60 and 4 is stored.
void DMath::SeedOnLaunch(Engine::Application& app) {
    Databases::DataContainer<int>& seed = Seed();
    const int launches = seed.Value();
    // The count stays at the int maximum, where adding 1 would overflow.
    seed.SetValue(launches == std::numeric_limits<int>::max() ? launches : launches + 1);
    // Nothing has been timed before the first frame; the fixed step stands in for the frame's
    // length then, or every launch would seed with 0.
    const float frame = app.DeltaTime() > 0 ? app.DeltaTime() : app.FixedDeltaTime();
    const double whole = std::trunc(static_cast<double>(frame * 1000.0f * static_cast<float>(launches)));
    // Going through int64_t makes a value too large for 32 bits wrap around; a direct cast from
    // double would be undefined there.
    Engine::Random::InitState(static_cast<uint32_t>(static_cast<int64_t>(whole)));
}

}  // namespace Zub::Utilities
