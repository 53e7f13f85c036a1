/*
 * Routes a delayed removal either to plain destruction or, when a Health is found, to a delayed
 * blow through ApplyDamage.
 */
#include "src/gameplay/HealthSugar.h"

#include "engine/data/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "src/gameplay/Health.h"

namespace Zub::Utilities {

void HealthSugar::Kill(Engine::SceneObject* target, Engine::SceneObject* killer, float delay,
                       bool checkHierarchy) {
    if (!Engine::IsAlive(target)) return;
    auto* health = target->GetComponent<Gameplay::Health>();
    // The target's own Health wins, then one below it, then one above.
    if (!health && checkHierarchy) {
        health = target->GetComponentInChildren<Gameplay::Health>();
        if (!health) health = target->GetComponentInParent<Gameplay::Health>();
    }
    if (!health) {
        Engine::Destroy(target, delay);
        return;
    }
    Engine::Ref<Gameplay::Health> victim = health;
    Engine::Ref<Engine::SceneObject> by = killer;
    Engine::Tweens::DelayedCall(
        delay,
        [victim, by] {
            // The maximum is read when the blow lands. A killer destroyed meanwhile arrives as
            // null, which a ragdoll death rejects with an exception.
            if (victim) victim->ApplyDamage(by.Get(), victim->MaxPoints());
        },
        true);
}

}  // namespace Zub::Utilities
