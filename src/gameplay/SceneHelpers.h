#pragma once
#include "src/core/SmartScript.h"

namespace Zub {

// Gives the particles on its object the look of the first mesh on the object or above it.
class GetMaterialOfParticleSystemFromParent : public Core::SmartScript {
public:
    void OnEnable() override;
};

// Marks a parent whose children the authoring tools order by height; nothing happens at run time.
class OrderSiblingByPositionY : public Core::SmartScript {};

}  // namespace Zub
