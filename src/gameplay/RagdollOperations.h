#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Routine.h"
#include "src/core/SmartScript.h"

namespace Zub {

// The root of a jointed ragdoll that an animator drives while the character lives. PushAway turns
// it into loose physics and knocks it away from an attacker; the other operations set the bodies
// up for the level designer.
class RagdollOperations : public Core::SmartScript {
public:
    Engine::Vector2 pullAwayForce{0, 0};
    Engine::Vector3 _initialOffset;
    Engine::ForceMode _forceMode = Engine::ForceMode::Impulse;
    Engine::Ref<Engine::Rigidbody> _pushOnly;
    float _pushAwayForceDelay = 0.1f;
    float _fadeAwayDuration = 0;
    Engine::Color _fadeAwayColor;
    Engine::Ref<Engine::MeshRenderer> _renderer;
    Engine::Ref<Engine::Animator> _animator;
    float _massFactor = 1;
    std::vector<Engine::Ref<Engine::Rigidbody>> _rbs;
    std::vector<Engine::Ref<Engine::Collider>> _colliders;

    // Returns at once; the push follows after the delay, in game time.
    void PushAway(Engine::Transform* from);

    void FixProjection();
    void UpdateMass();
    void ToggleKinematic();
    void IsKinematic(bool s);
    void ToggleGravity();
    void UseGravity(bool s);
    void ToggleColliders();
    void IsTrigger(bool s);
    void ChangeLayer(int mask);
    // Set-up: gathers the bodies and colliders of the hierarchy.
    void Fetch();
    void SelectWithColliders() {}
    // Removes every body, collider and joint of the hierarchy at once.
    void Delete();

    void Start() override;

private:
    Engine::Routine PushAwayRoutine(Engine::Ref<Engine::Transform> from);
};

}  // namespace Zub
