#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "src/utilities/DMath.h"
#include "src/utilities/MathSugar.h"

namespace Engine {
class Rigidbody;
}

namespace Zub::Utilities {

struct DunmorSugar {
    static float DistanceTo(Engine::Vector3 a, Engine::Vector3 b) { return MathSugar::DistanceTo(a, b); }
    static float DistanceTo(const Engine::Transform& a, const Engine::Transform& b) {
        return MathSugar::DistanceTo(a, b);
    }
    static float Abs(float v) { return MathSugar::Abs(v); }
    static int Abs(int v) { return MathSugar::Abs(v); }

    static bool FlipCoin() { return DMath::RandomSign() == 1; }
    static bool FlipCoin(int) { return FlipCoin(); }
    static int RandomSign(float) { return DMath::RandomSign(); }
    // True with probability `chance` (0..1).
    static bool Yes(float chance);
    static bool No(float chance) { return !Yes(chance); }

    static Engine::Vector3 RandomPointInsideBox(Engine::Vector3 v, bool includeNegative = true) {
        return DMath::RandomPointInsideBox(v.x, v.y, v.z, includeNegative);
    }
    // x and z inside the box of size a, y = 0.
    static Engine::Vector3 RandomPointInsideBoxY0(Engine::Vector3 a, bool includeNegative = true);

    // An impulse towards `target` with a strength drawn from `force` (x..y), plus a random
    // impulse torque: each coordinate from [-t, t], t drawn from `torque`.
    static void AddForceAndTorque(Engine::Rigidbody& body, Engine::Vector3 target, Engine::Vector2 force,
                                  Engine::Vector2 torque);
    // An explosion at `target` with strength, radius and upward lift drawn from their ranges,
    // plus the same random impulse torque.
    static void AddExplosiveForceAndTorque(Engine::Rigidbody& body, Engine::Vector3 target,
                                           Engine::Vector2 force, Engine::Vector2 radius,
                                           Engine::Vector2 upwards, Engine::Vector2 torque);
};

}  // namespace Zub::Utilities
