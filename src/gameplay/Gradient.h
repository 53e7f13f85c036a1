#pragma once
#include <vector>

#include "engine/math/Color.h"

namespace Zub::Gameplay {

// A colour that changes over 0..1 through keyed colours; between keys it blends linearly, outside
// them it holds the nearest key. Without keys it is white.
struct Gradient {
    struct Key {
        float time = 0;
        Engine::Color color = Engine::Color::White();
    };
    // In increasing time.
    std::vector<Key> keys;

    Engine::Color Evaluate(float t) const;
};

}  // namespace Zub::Gameplay
