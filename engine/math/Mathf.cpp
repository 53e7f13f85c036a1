#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {
// A spring reaches the target in about smoothTime when its natural frequency is 2 / smoothTime.
// The step below is the exact solution of x'' = -w^2 x - 2w x' over deltaTime, so the result
// does not depend on how the time is cut into frames.
constexpr float kMinSmoothTime = 1e-4f;

// A gap and a step this small count as arrived: a few float steps at the target's size.
float SettleTolerance(float targetSize) {
    float a = std::fabs(targetSize);
    return std::max(4.0f * (std::nextafter(a, std::numeric_limits<float>::infinity()) - a), 1e-12f);
}
}  // namespace

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0)) return current;
    double st = std::max(smoothTime, kMinSmoothTime);
    double omega = 2.0 / st;
    // The spring pulls towards a point at most maxSpeed * smoothTime ahead of the value.
    double maxOffset = std::max(0.0, static_cast<double>(maxSpeed) * st);
    double offset = std::clamp(static_cast<double>(current) - target, -maxOffset, maxOffset);
    double pulledTo = static_cast<double>(current) - offset;
    double decay = std::exp(-omega * deltaTime);
    double k = (velocity + omega * offset) * deltaTime;
    double newVelocity = (velocity - omega * k) * decay;
    float result = static_cast<float>(pulledTo + (offset + k) * decay);

    double before = static_cast<double>(current) - target, after = static_cast<double>(result) - target;
    float settle = SettleTolerance(target);
    // A spring that starts out moving fast towards the target would swing past it: stop on it.
    bool passed = (before > 0 && after <= 0) || (before < 0 && after >= 0);
    bool settled = std::fabs(after) <= settle && std::fabs(newVelocity) * deltaTime <= settle;
    // Near the target a frame's motion (about w dt / 2 of the gap) can round away to nothing while
    // the velocity holds steady; the value would then hover a few float steps short for ever.
    bool stuck = result == current && static_cast<float>(newVelocity) == velocity && current != target &&
                 std::fabs(before) <= settle * std::max(1.0, 1.0 / (omega * deltaTime));
    if (passed || settled || stuck) {
        velocity = 0;
        return target;
    }
    velocity = static_cast<float>(newVelocity);
    return result;
}

Vector3 Mathf::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0)) return current;
    float st = std::max(smoothTime, kMinSmoothTime);
    float omega = 2.0f / st;
    Vector3 offset = Vector3::ClampMagnitude(current - target, std::max(0.0f, maxSpeed * st));
    Vector3 pulledTo = current - offset;
    float decay = std::exp(-omega * deltaTime);
    Vector3 k = (velocity + offset * omega) * deltaTime;
    Vector3 newVelocity = (velocity - k * omega) * decay;
    Vector3 result = pulledTo + (offset + k) * decay;

    float settle = SettleTolerance(std::max({std::fabs(target.x), std::fabs(target.y), std::fabs(target.z)}));
    bool passed = current != target && Vector3::Dot(target - current, result - target) >= 0;
    bool settled = (result - target).Magnitude() <= settle && newVelocity.Magnitude() * deltaTime <= settle;
    bool stuck = result == current && newVelocity == velocity && current != target &&
                 (current - target).Magnitude() <= settle * std::max(1.0f, 1.0f / (omega * deltaTime));
    if (passed || settled || stuck) {
        velocity = Vector3::Zero();
        return target;
    }
    velocity = newVelocity;
    return result;
}

}  // namespace Engine
