/*
 * Finds the pair of neighbouring keys around a time and mixes their colours, relying on the keys
 * being sorted.
 */
#include "src/gameplay/Gradient.h"

#include "engine/data/Register.h"

namespace Zub::Gameplay {

Engine::Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Engine::Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Earlier keys are known to lie below t, so the first match closes the segment: keys at
        // 0.2 and 0.6 with t 0.3 blend by 0.25.
        if (t <= b.time) {
            const float span = b.time - a.time;
            return span <= 0 ? b.color : Engine::Color::Lerp(a.color, b.color, (t - a.time) / span);
        }
    }
    return keys.back().color;
}

using GradientKey = Gradient::Key;
ENGINE_REGISTER_RECORD(GradientKey).Field("time", &GradientKey::time).Field("color", &GradientKey::color);
ENGINE_REGISTER_RECORD(Gradient).Field("keys", &Gradient::keys);

}  // namespace Zub::Gameplay
