#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/tween/TweenHandle.h"

namespace Zub::Utilities {

struct VantorSugar {
    // `data` clamped to the input range (x minimum, y maximum), mapped linearly onto the output
    // range; an empty input range maps to the output's start.
    static float DoubleLerp(float data, Engine::Vector2 input, Engine::Vector2 output);
    // Puts a running tween's target back to where it started and kills the tween; returns an
    // empty handle for the caller to store.
    static Engine::TweenHandle KillTo0(Engine::TweenHandle t);
    // 360 minus the roll (z Euler angle, in [0, 360)) of the rotation turning up onto from -> to.
    static float AngleBetween360(Engine::Vector3 from, Engine::Vector3 to);
    static float AngleBetween360(const Engine::Transform* from, const Engine::Transform* to);
};

}  // namespace Zub::Utilities
