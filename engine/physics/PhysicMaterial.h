#pragma once
#include "engine/data/AssetDatabase.h"

namespace Engine {

// How the values of two touching materials are merged. When the two materials ask for different
// modes, the later one in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface properties of a collider. Shared by every collider that uses the asset; values written
// while the game runs apply from the next physics step, also to contacts that already exist.
class PhysicMaterial : public Asset {
public:
    // Used while two surfaces slide over each other.
    float dynamicFriction = 0.6f;
    // Used while they are (almost) at rest relative to each other.
    float staticFriction = 0.6f;
    // 0 keeps no energy in a bounce, 1 keeps all of it.
    float bounciness = 0;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
    // The values of colliders that have no material.
    static const PhysicMaterial& Default();
};

}  // namespace Engine
