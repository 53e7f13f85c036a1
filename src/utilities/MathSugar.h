#pragma once
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace Zub::Utilities {

struct MathSugar {
    static float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    // range.x is the minimum, range.y the maximum.
    static float Clamp(float value, Engine::Vector2 range) { return Clamp(value, range.x, range.y); }
    // Limited to [-range, range].
    static float SignedClamp(float value, float range) { return Clamp(value, -range, range); }
    static Engine::Vector3 SignedClamp(Engine::Vector3 v, Engine::Vector3 limits) {
        return {SignedClamp(v.x, limits.x), SignedClamp(v.y, limits.y), SignedClamp(v.z, limits.z)};
    }
    static float LimitMax(float value, float max) { return value < max ? value : max; }
    static int LimitMax(int value, int max) { return value < max ? value : max; }
    static float LimitMin(float value, float min) { return value > min ? value : min; }
    static int LimitMin(int value, int min) { return value > min ? value : min; }
    static float Max(Engine::Vector2 pair) { return pair.x > pair.y ? pair.x : pair.y; }
    static float Abs(float value) { return value < 0 ? -value : value; }
    static int Abs(int value) { return value < 0 ? -value : value; }
    static bool Between(float i, float a, float b) { return a <= i && i <= b; }
    static bool Between(int i, int a, int b) { return a <= i && i <= b; }
    static Engine::Vector3 SetY(Engine::Vector3 v, float y) { return {v.x, y, v.z}; }

    static float DistanceTo(Engine::Vector3 a, Engine::Vector3 b) { return Engine::Vector3::Distance(a, b); }
    static float DistanceTo(const Engine::Transform& a, const Engine::Transform& b) {
        return DistanceTo(a.Position(), b.Position());
    }
    // From t to the facade's player; infinite while the scene has no player.
    static float DistanceToPlayer(const Engine::Transform& t);

    // Squared distance strictly below d².
    static bool InRange(const Engine::Transform& from, Engine::Vector3 to, float d) {
        return (to - from.Position()).SqrMagnitude() < d * d;
    }
    static bool InRange(const Engine::Transform& from, const Engine::Transform& to, float d) {
        return InRange(from, to.Position(), d);
    }
    static bool InRangeIgnoreY(const Engine::Transform& from, Engine::Vector3 point, float d) {
        Engine::Vector3 delta = point - from.Position();
        delta.y = 0;
        return delta.SqrMagnitude() < d * d;
    }

    // The transform of the target nearest to `from`; on a tie the earlier one. Targets are
    // transforms or components (pointers); missing ones are skipped, and an empty sequence gives none.
    template <class Range>
    static Engine::Transform* Closest(Engine::Vector3 from, const Range& targets) {
        Engine::Transform* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const auto& target : targets) {
            Engine::Transform* t = TransformOf(target);
            if (!t) continue;
            float d = (t->Position() - from).SqrMagnitude();
            if (!best || d < bestDistance) {
                best = t;
                bestDistance = d;
            }
        }
        return best;
    }
    template <class Range>
    static Engine::Transform* Closest(const Engine::Transform& from, const Range& targets) {
        return Closest(from.Position(), targets);
    }
    // Among the colliders whose object carries a T, that T of the nearest one; none if none qualifies.
    template <class T, class Range>
    static T* ClosestOfType(Engine::Vector3 from, const Range& colliders) {
        T* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const auto& collider : colliders) {
            Engine::Transform* t = TransformOf(collider);
            if (!t) continue;
            T* candidate = t->GameObject().template GetComponent<T>();
            if (!candidate) continue;
            float d = (t->Position() - from).SqrMagnitude();
            if (!best || d < bestDistance) {
                best = candidate;
                bestDistance = d;
            }
        }
        return best;
    }
    template <class T, class Range>
    static T* ClosestOfType(const Engine::Transform& from, const Range& colliders) {
        return ClosestOfType<T>(from.Position(), colliders);
    }

    // Componentwise means; zero for an empty input.
    static Engine::Vector3 AveragePosition(const std::vector<Engine::Transform*>& transforms);
    static Engine::Vector3 Average(const std::vector<Engine::Vector3>& vectors);

    // Counter-clockwise angle in degrees, in [0, 360), from p1 to p2, both taken about `o`;
    // 0 when either is at `o`.
    static float Angle360(Engine::Vector2 p1, Engine::Vector2 p2,
                          Engine::Vector2 o = Engine::Vector2::Zero());
    // t's forward direction turned by the Euler angles (degrees).
    static Engine::Vector3 AngleToVector(Engine::Vector3 angle, const Engine::Transform& t);
    // Turns `origin` about the vertical to face the target at its own height, then adds offsetY
    // degrees to its heading.
    static void LookAtOnlyY(Engine::Transform& origin, const Engine::Transform& target, float offsetY = 0);
    static void LookAtOnlyY(Engine::Transform& origin, Engine::Vector3 point,
                            std::optional<Engine::Vector3> axis = std::nullopt);

private:
    static Engine::Transform* TransformOf(Engine::Transform* t) { return t; }
    static Engine::Transform* TransformOf(const Engine::Component* c) {
        return c ? &c->GetTransform() : nullptr;
    }
    template <class T>
    static Engine::Transform* TransformOf(const Engine::Ref<T>& r) {
        return TransformOf(r.Get());
    }
};

}  // namespace Zub::Utilities
