/*
 * Fires an event list and an optional particle effect on the first accepted trigger entry, then
 * ignores later ones while `triggered` stays set.
 */
#include "src/level_scripting/ColliderEventTriggerTolvar.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/physics/Collider.h"

void ColliderEventTriggerTolvar::OnTriggerEnter(Engine::Collider& other) {
    if (triggered) return;
    // Tested before the latch is set, so an object with the wrong tag doesn't use up the single
    // shot.
    if (useTag && !other.GameObject().CompareTag(tag)) return;
    eventOnTrigger.Invoke();
    triggered = true;
    if (playParticle)
        if (Engine::ParticleSystem* fx = particleToPlay.Get()) fx->Play();
}

ENGINE_REGISTER_COMPONENT(ColliderEventTriggerTolvar, Engine::Behaviour)
    .Field("eventOnTrigger", &ColliderEventTriggerTolvar::eventOnTrigger)
    .Field("useTag", &ColliderEventTriggerTolvar::useTag)
    .Field("tag", &ColliderEventTriggerTolvar::tag)
    .Field("triggered", &ColliderEventTriggerTolvar::triggered)
    .Field("playParticle", &ColliderEventTriggerTolvar::playParticle)
    .Field("particleToPlay", &ColliderEventTriggerTolvar::particleToPlay);
