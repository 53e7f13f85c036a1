/*
 * Casts physics rays from a node, singly or as a horizontal fan, and holds a component that
 * repeats a forward cast in the physics step. The static helpers all end in GetHit; the fan
 * queries share one loop that hands each direction to a callback. The component has the same name
 * in the outer namespace, so it qualifies its call to the helper.
 */
#include "src/utilities/DRay.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/data/Register.h"
#include "engine/math/Quaternion.h"
#include "src/utilities/AppOf.h"

namespace Zub::Utilities {

std::optional<Engine::RaycastHit> DRay::GetHit(const Engine::Transform& node, Engine::Vector3 direction,
                                               float length, int layerMask) {
    Engine::RaycastHit hit;
    const bool found = Engine::Physics::Raycast(node.Position(), direction, hit, length, layerMask);
    // The core settings' raycastDebugPauseEnabled would pause an editor here; a running game has
    // none to pause.
    if (!found) return std::nullopt;
    return hit;
}

std::optional<Engine::RaycastHit> DRay::GetForwardHit(const Engine::Transform& node, float length,
                                                      int layerMask) {
    return GetHit(node, node.Forward(), length, layerMask);
}

namespace {
// Four rays get 0, 90, 180 and 270 degrees; 360 is never reached, so no ray is cast twice. A count
// of 0 or less skips the loop, and with it the division.
template <class F>
void Fan(Engine::Vector3 normal, int raysCount, F&& each) {
    for (int i = 0; i < raysCount; ++i) {
        const float angle = static_cast<float>(i) * 360.0f / static_cast<float>(raysCount);
        each(angle, Engine::Quaternion::AngleAxis(angle, Engine::Vector3::Up()) * normal);
    }
}
}  // namespace

std::vector<Engine::RaycastHit> DRay::GetHitAngular(const Engine::Transform& node, Engine::Vector3 normal,
                                                    float length, int layerMask, int raysCount) {
    std::vector<Engine::RaycastHit> hits;
    Fan(normal, raysCount, [&](float, Engine::Vector3 dir) {
        if (auto hit = GetHit(node, dir, length, layerMask)) hits.push_back(*hit);
    });
    return hits;
}

// Angles are averaged as plain numbers with no wrap at 360: of four rays, hits at 0 and 270 give
// 135.
std::optional<float> DRay::GetAverageHitAngle(const Engine::Transform& node, Engine::Vector3 normal,
                                              float length, int layerMask, int raysCount) {
    float sum = 0;
    int count = 0;
    Fan(normal, raysCount, [&](float angle, Engine::Vector3 dir) {
        if (GetHit(node, dir, length, layerMask)) {
            sum += angle;
            ++count;
        }
    });
    // Avoids dividing by zero, and keeps "no hit" apart from a true average of 0, which a lone hit
    // by the first ray gives.
    if (count == 0) return std::nullopt;
    return sum / static_cast<float>(count);
}

bool DRay::IsHitAngular(const Engine::Transform& node, Engine::Vector3 normal, float length, int layerMask,
                        int raysCount) {
    bool any = false;
    Fan(normal, raysCount, [&](float, Engine::Vector3 dir) {
        // The fan cannot stop early, so testing any first spares the remaining casts once one has
        // hit.
        if (!any && GetHit(node, dir, length, layerMask)) any = true;
    });
    return any;
}

}  // namespace Zub::Utilities

namespace Zub {

// With a delay of 3, casts happen in frames 3, 6, 9 and so on; in other frames the previous answer
// stays readable. The frame number is tested, not a count of physics steps, so every step that
// falls within a due frame casts.
void DRay::FixedUpdate() {
    // A delay of 0 never casts: a remainder by zero is never zero.
    if (_checkFramesDelay >= 0 &&
        std::fmod(static_cast<float>(Utilities::AppOf(*this).FrameCount()), _checkFramesDelay) != 0)
        return;
    // Both fields are replaced together, so a miss also clears the old hit.
    _hit = Utilities::DRay::GetForwardHit(GetTransform(), _distance, _layer);
    _is = _hit.has_value();
}

// The settings are registered; _hit and _is are left out, being results that the next cast
// replaces.
ENGINE_REGISTER_COMPONENT(DRay, Core::SmartScriptAlloc)
    .Field("_layer", &DRay::_layer)
    .Field("_distance", &DRay::_distance)
    .Field("_checkFramesDelay", &DRay::_checkFramesDelay);

}  // namespace Zub
