#pragma once
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace Zub::Utilities {

// Maps a value inside `range` onto the curve's time 0..1; below and above the range the curve's
// ends hold. `factor` scales the result.
struct RangeCurve {
    float factor = 1;
    Engine::AnimationCurve curve;
    Engine::Vector2 range;

    float Min() const { return range.x < range.y ? range.x : range.y; }
    float Max() const { return range.x < range.y ? range.y : range.x; }
    float Compute(float value) const;
};

}  // namespace Zub::Utilities
