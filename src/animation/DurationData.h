#pragma once
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

namespace Zub::Animations {

// A duration range shared by every animation that refers to the same asset, so that a designer
// retimes a whole family of animations in one place.
class DurationData : public Engine::Asset {
public:
    // Lower and upper duration in seconds.
    Engine::Vector2 value;

    Engine::Vector2 Value() const { return value; }
};

}  // namespace Zub::Animations
