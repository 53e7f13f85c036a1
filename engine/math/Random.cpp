#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;  // any odd number; fixed for all seeds
constexpr double kTwoPi = 6.283185307179586;

constexpr uint64_t Step(uint64_t s) { return s * kMultiplier + kIncrement; }

// Spreads the seed over all 64 bits so that seeds 0, 1, 2... start far apart.
constexpr uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t Seeded(uint32_t seed) { return Step(Step(0) + Mix(seed)); }

// Constant-initialised, so draws made during static initialisation elsewhere are still defined.
uint64_t g_state = Seeded(Random::kDefaultSeed);

double UnitDouble() { return static_cast<double>(Random::NextBits()) / 4294967295.0; }
}  // namespace

void Random::InitState(uint32_t seed) { g_state = Seeded(seed); }

Random::State Random::GetState() { return State{g_state}; }

void Random::SetState(State state) { g_state = state.bits; }

uint32_t Random::NextBits() {
    // Permuted output of a linear congruential step: xorshift high bits, then a data-dependent rotation.
    uint64_t old = g_state;
    g_state = Step(old);
    auto shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<uint32_t>(old >> 59);
    return (shifted >> rot) | (shifted << ((32 - rot) & 31));
}

float Random::Value() { return UnitFromBits(NextBits()); }

float Random::Range(float min, float max) {
    double v = UnitDouble();
    // Written as a blend so that v = 0 and v = 1 give exactly min and max.
    auto r = static_cast<float>(static_cast<double>(min) * (1.0 - v) + static_cast<double>(max) * v);
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Reject the few lowest draws that would make some results more likely than others.
    uint32_t threshold = (0u - span) % span;
    uint32_t r;
    do r = NextBits();
    while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    // A uniform height on [-1, 1] and a uniform heading give a uniform point on the sphere.
    double z = 2.0 * UnitDouble() - 1.0;
    double phi = kTwoPi * UnitDouble();
    double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)),
            static_cast<float>(z)};
}

Quaternion Random::Rotation() {
    // Three uniforms mapped onto the unit 4-sphere, which covers orientations evenly.
    double u1 = UnitDouble(), u2 = UnitDouble(), u3 = UnitDouble();
    double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return Quaternion{
        static_cast<float>(a * std::sin(kTwoPi * u2)), static_cast<float>(a * std::cos(kTwoPi * u2)),
        static_cast<float>(b * std::sin(kTwoPi * u3)), static_cast<float>(b * std::cos(kTwoPi * u3))}
        .Normalized();
}

}  // namespace Engine
