#pragma once
#include <cmath>
#include <limits>

#include "engine/math/Vector.h"

namespace Engine {

// Scalar helpers for game code. Angles are in degrees unless a name says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float: "anything but zero" in comparisons.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Abs(float v) { return v < 0 ? -v : v; }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    // Below `min` gives `min`, otherwise above `max` gives `max`.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where `value` lies between a and b as a fraction in [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Steps towards target by at most maxDelta without passing it; a negative step moves away.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        float d = target - current;
        if (Abs(d) <= maxDelta) return target;
        return current + (d > 0 ? maxDelta : -maxDelta);
    }

    // t wrapped into [0, length) for a positive length.
    static float Repeat(float t, float length) {
        float r = std::fmod(t, length);
        if (r < 0) r += length;
        return r >= length ? 0.0f : r + 0.0f;
    }
    // t bounced back and forth between 0 and length.
    static float PingPong(float t, float length) {
        float r = Repeat(t, length * 2.0f);
        return length - Abs(r - length);
    }

    // Shortest signed turn from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        return d > 180.0f ? d - 360.0f : d;
    }
    // MoveTowards for angles: takes the short way round and returns target once it is reached.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (Abs(d) <= maxDelta) return target;
        return current + (d > 0 ? maxDelta : -maxDelta);
    }
    // Lerp for angles: blends the short way round.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

    // Equal to within a millionth of the larger magnitude (or both essentially zero).
    static constexpr bool Approximately(float a, float b) {
        float tolerance = Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8);
        return Abs(b - a) < tolerance;
    }

    // Hermite ease between from and to: flat at both ends.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // One step of a critically damped spring from current towards target: the value settles in
    // roughly smoothTime seconds without oscillating and never passes the target. `velocity` is
    // the spring's state and must be kept by the caller between steps. maxSpeed limits how far
    // ahead the spring pulls, which keeps the speed below about maxSpeed.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }

    // Nearest whole number, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
    static float Round(float f) {
        double r = std::floor(static_cast<double>(f));
        double frac = static_cast<double>(f) - r;
        if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0)) r += 1.0;
        return static_cast<float>(r);
    }
    static int RoundToInt(float f) { return ToInt(Round(f)); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    static int FloorToInt(float f) { return ToInt(std::floor(f)); }
    static int CeilToInt(float f) { return ToInt(std::ceil(f)); }

private:
    // Whole float to int, saturating at the int range; NaN gives 0.
    static int ToInt(float whole) {
        if (!(whole == whole)) return 0;
        if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(whole);
    }
};

}  // namespace Engine
