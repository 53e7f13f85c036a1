#pragma once
#include <optional>
#include <vector>

#include "engine/physics/Physics.h"
#include "src/core/SmartScriptAlloc.h"

namespace Engine {
class Transform;
}

namespace Zub::Utilities {

// Ray casts from a node's world position against a layer mask.
struct DRay {
    static std::optional<Engine::RaycastHit> GetHit(const Engine::Transform& node, Engine::Vector3 direction,
                                                    float length, int layerMask);
    static std::optional<Engine::RaycastHit> GetForwardHit(const Engine::Transform& node, float length,
                                                           int layerMask);
    static bool IsHit(const Engine::Transform& node, Engine::Vector3 direction, float length, int layerMask) {
        return GetHit(node, direction, length, layerMask).has_value();
    }
    static bool IsForwardHit(const Engine::Transform& node, float length, int layerMask) {
        return GetForwardHit(node, length, layerMask).has_value();
    }

    // A fan of `raysCount` rays: ray i is `normal` turned about the world's vertical axis by
    // i × 360 / raysCount degrees. The hits come in ray order.
    static std::vector<Engine::RaycastHit> GetHitAngular(const Engine::Transform& node,
                                                         Engine::Vector3 normal, float length, int layerMask,
                                                         int raysCount);
    // The plain mean of the fan angles (0 up to 360) of the rays that hit, none when none hit.
    static std::optional<float> GetAverageHitAngle(const Engine::Transform& node, Engine::Vector3 normal,
                                                   float length, int layerMask, int raysCount);
    static bool IsHitAngular(const Engine::Transform& node, Engine::Vector3 normal, float length,
                             int layerMask, int raysCount);
};

}  // namespace Zub::Utilities

namespace Zub {

// Casts its node's forward ray in the physics step and keeps the latest answer.
class DRay : public Core::SmartScriptAlloc {
public:
    int _layer = Engine::Physics::DefaultRaycastLayers;
    float _distance = 0;
    // Below 0: every physics step; otherwise only in frames whose number is a multiple of it.
    float _checkFramesDelay = -1;

    const std::optional<Engine::RaycastHit>& Hit() const { return _hit; }
    bool IsHit() const { return _is; }

    void FixedUpdate() override;

private:
    bool _is = false;
    std::optional<Engine::RaycastHit> _hit;
};

}  // namespace Zub
