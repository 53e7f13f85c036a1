/*
 * Offers small helpers for mapping ranges, rewinding tweens and measuring angles.
 */
#include "src/utilities/VantorSugar.h"

#include <stdexcept>

#include "engine/math/Quaternion.h"

namespace Zub::Utilities {

// 15 taken from (10, 20) onto (0, 100) has t = 0.5 and gives 50.
float VantorSugar::DoubleLerp(float data, Engine::Vector2 input, Engine::Vector2 output) {
    float d = data < input.x ? input.x : (data > input.y ? input.y : data);
    const float span = input.y - input.x;
    const float t = span != 0 ? (d - input.x) / span : 0.0f;
    return output.x + (output.y - output.x) * t;
}

Engine::TweenHandle VantorSugar::KillTo0(Engine::TweenHandle t) {
    if (t) {
        // The rewind comes first, while the tween is still there to move its target.
        t.Restart();
        t.Kill(false);
    }
    return {};
}

// A target straight up has roll 0, so it yields 360, not 0.
float VantorSugar::AngleBetween360(Engine::Vector3 from, Engine::Vector3 to) {
    return 360.0f - Engine::Quaternion::FromToRotation(Engine::Vector3::Up(), to - from).EulerAngles().z;
}

float VantorSugar::AngleBetween360(const Engine::Transform* from, const Engine::Transform* to) {
    if (!from || !to || !from->IsAlive() || !to->IsAlive()) throw std::invalid_argument("AngleBetween360");
    return AngleBetween360(from->Position(), to->Position());
}

}  // namespace Zub::Utilities
