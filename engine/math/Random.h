#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// The process's one random generator (a 64-bit PCG), shared by all game code on the main thread.
// The same seed always gives the same sequence of draws, on every platform.
class Random {
public:
    // Seed used at start-up and by ResetForTests().
    static constexpr uint32_t kDefaultSeed = 0x7D0E1u;

    static void InitState(uint32_t seed);
    // Back to the start-up sequence, so tests do not see each other's draws.
    static void ResetForTests() { InitState(kDefaultSeed); }

    // The whole generator state, for code that must replay a stretch of draws.
    struct State {
        uint64_t bits = 0;
        constexpr bool operator==(const State&) const = default;
    };
    static State GetState();
    static void SetState(State state);

    // 32 uniformly random bits.
    static uint32_t NextBits();
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform between the two bounds, both included; the bounds may come in either order.
    static float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);

    // Uniform in the ball or disc of radius 1 (boundary included).
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    // Uniform direction.
    static Vector3 OnUnitSphere();
    // Uniform over all orientations.
    static Quaternion Rotation();

    // The mapping Value() applies to a draw: 0 gives 0, the largest draw gives 1, evenly between.
    static constexpr float UnitFromBits(uint32_t bits) {
        return static_cast<float>(static_cast<double>(bits) / 4294967295.0);
    }
};

}  // namespace Engine
