#pragma once
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "src/core/SmartScript.h"

namespace Zub {

// Turns the pieces of a broken model (the direct children of a folder) into loose debris: each
// piece gets a body and a simple collider, comes off its parent, may be blasted apart, and is
// destroyed after a random lifetime.
class SmartFractureDebris : public Core::SmartScript {
public:
    enum class ColliderType { Box = 0, Sphere = 1, Mesh = 2 };
    static constexpr const char* kAttachFolder = "Attach debris folder!";

    Engine::Ref<Engine::SceneObject> _debrisFolder;
    // Our meshes draw in one flat colour, so a piece takes on the material's colour.
    Engine::Ref<Engine::Material> _debrisMaterial;
    bool _deattachParentForDebris = true;
    std::vector<Engine::Ref<Engine::Rigidbody>> cachedRbs;
    float _explosionForce = -1;
    float _explosionForceRadius = 1;
    float _upwardsModifier = 0;
    bool _explodeOnStart = true;
    ColliderType _colliderType = ColliderType::Box;
    float _colliderScaleFactor = 1;
    float _debrisMassFactor = 1;
    Engine::Vector2 _debrisLifetime{2, 3};
    Engine::Vector2 _scale0AnimationDuration;
    bool _isExploded = false;

    // Only the first call does anything.
    void Explode(Engine::Vector3 explosiveForcePosition);
    // Set-up: gives every piece its body and collider and remembers the bodies.
    void MakePieces();

    void Awake() override;
    void Start() override;
};

// Blasts every body under its object each time it is enabled.
class ExplosionForceApplier : public Core::SmartScript {
public:
    Engine::Vector2 _force;
    Engine::Vector2 _radius;
    float _upwardsModifier = 0;
    Engine::Ref<Engine::Transform> _origin;
    bool _showGizmoo = true;

    void OnEnable() override;
};

}  // namespace Zub
