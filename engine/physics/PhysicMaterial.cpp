/*
 * Merges the friction and bounce values of two touching materials, supplies one shared default
 * material, and registers the combine modes and the asset's fields by name with the data register.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/data/Register.h"

namespace Engine {

// The enum's numeric order is the priority, so std::max picks the winning mode: 0.2 with Average
// against 0.8 with Minimum resolves to Minimum and gives 0.2.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicMaterialCombine::Average:
            break;
    }
    return (a + b) * 0.5f;
}

// Built on the first call and then shared, so the returned reference stays valid between calls.
const PhysicMaterial& PhysicMaterial::Default() {
    static const PhysicMaterial material;
    return material;
}

ENGINE_REGISTER_ENUM(PhysicMaterialCombine, {"Average", PhysicMaterialCombine::Average},
                     {"Minimum", PhysicMaterialCombine::Minimum},
                     {"Multiply", PhysicMaterialCombine::Multiply},
                     {"Maximum", PhysicMaterialCombine::Maximum});

ENGINE_REGISTER_ASSET(PhysicMaterial, Asset)
    .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
    .Field("staticFriction", &PhysicMaterial::staticFriction)
    .Field("bounciness", &PhysicMaterial::bounciness)
    .Field("frictionCombine", &PhysicMaterial::frictionCombine)
    .Field("bounceCombine", &PhysicMaterial::bounceCombine);

}  // namespace Engine
