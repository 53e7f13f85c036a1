#pragma once
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

// Small pieces of arithmetic that the stick, the knob movers and the rig share.
namespace ControlMath {

// Frame-rate dependent easing: the fraction of the gap closed this frame is dt × rate, capped
// at the whole gap so that a long frame lands on the target instead of overshooting it.
inline float EaseFactor(float deltaTime, float rate) { return Engine::Mathf::Clamp01(deltaTime * rate); }

inline Engine::Vector3 EaseTowards(Engine::Vector3 current, Engine::Vector3 target, float deltaTime,
                                   float rate) {
    return current + (target - current) * EaseFactor(deltaTime, rate);
}
inline Engine::Vector2 EaseTowards(Engine::Vector2 current, Engine::Vector2 target, float deltaTime,
                                   float rate) {
    return current + (target - current) * EaseFactor(deltaTime, rate);
}

// The hand's knobs sit in a plane facing sideways: stick x runs along the knob's local z,
// stick y along its local y, and local x stays 0.
inline Engine::Vector3 KnobOffsetFromStick(Engine::Vector2 stick, float multiplier) {
    return {0, stick.y * multiplier, stick.x * multiplier};
}
// The reverse reading, as a dummy stick does it; local x is ignored.
inline Engine::Vector2 StickFromKnobOffset(Engine::Vector3 offset, float radius) {
    if (!(radius > 0)) return {};
    return {offset.z / radius, offset.y / radius};
}

// Where an offset ends up once held to a circle of `radius`: its own direction (nothing for
// an offset too short to have one) scaled to the radius.
inline Engine::Vector3 OntoCircle(Engine::Vector3 offset, float radius) {
    return offset.Normalized() * radius;
}

}  // namespace ControlMath
