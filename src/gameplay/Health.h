#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/MeshRenderer.h"
#include "src/core/SmartScript.h"

namespace Zub::Gameplay {

// Points that hits take away and heals give back, and a death once they run out: at once, by a
// grey fade-out, or by knocking the ragdoll under the object away from the attacker.
class Health : public Core::SmartScript {
public:
    static constexpr const char* kDamageNotPositive = "Damage points should be positive!";
    static constexpr const char* kHealNotPositive = "Heal points should be positive!";
    static constexpr const char* kMaxNotPositive = "Max points should be positive!";
    static constexpr float kBlinkDuration = 0.2f;

    float _maxPoints = 100;
    float _debugCurrentPoints = 0;
    bool _isBlinkOnDamage = false;
    bool _isGrayOnDie = false;
    bool _isRagdollDeath = false;
    Engine::Ref<Engine::Prefab> _hitEffect;
    Engine::Ref<Engine::Prefab> _deathEffect;

    // Raised once, on the lethal hit, before the death runs.
    Engine::Event<> Died;
    // After a hit that leaves the object alive.
    Engine::Event<> Damaged;
    // After every change of the current points, the first fill included.
    Engine::Event<> PointsChanged;

    Engine::SceneObject* LastAttacker() const { return _lastAttacker.Get(); }
    float CurrentPoints() const { return _currentPoints; }
    float MaxPoints() const { return _maxPoints; }
    bool IsDead() const { return _currentPoints <= 0; }

    // The only way to take points away; a dead object ignores further hits.
    void ApplyDamage(Engine::SceneObject* attacker, float damagePoints);
    // Brings the points at least to the maximum (and may take them above it); revives the dead.
    void Heal(float healPoints);
    void SetMaxPoints(float newMaxPoints, bool needRefill);

    void Awake() override;

private:
    void SetCurrent(float points);
    void SpawnEffect(const Engine::Ref<Engine::Prefab>& effect);
    void Blink();
    void DieImmediately();
    void DieGray();
    void DieRagdoll();
    void Report(bool died) const;

    Engine::Ref<Engine::SceneObject> _lastAttacker;
    float _currentPoints = 0;
    Engine::Ref<Engine::MeshRenderer> _renderer;
    // Every renderer of the body: a body made of several parts blinks and greys as a whole.
    std::vector<Engine::Ref<Engine::MeshRenderer>> _renderers;
};

}  // namespace Zub::Gameplay

namespace Zub {

// How many points a kind of thing starts with.
class HealthData : public Engine::Asset {
public:
    int maxPoints = 0;
};

}  // namespace Zub
