/*
 * Turns a collision into feedback: a light vibration, a randomly picked sound and a copy of the
 * effect at the contact point. The speed test and then the cooldown must both pass first; after
 * that, sound and effect are independent, and either is skipped when its parts are not set.
 */
#include "src/match/HapticOnHit.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collision.h"
#include "src/effects/DHaptic.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

void HapticOnHit::OnCollisionEnter(const Engine::Collision& collision) {
    const Engine::Rigidbody* body = rb.Get();
    if (!body || body->Velocity().Magnitude() < velocityMinimum) return;
    const float now = Zub::Utilities::AppOf(*this).Time();
    if (now - lastCollideTime < hapticCooldown) return;
    // Rejected knocks do not get this far, so they do not extend the wait: with a cooldown of 0.2,
    // a knock at 5.0 counts, one at 5.1 is dropped and one at 5.25 counts again.
    lastCollideTime = now;
    Zub::DHaptic::HapticLight();
    // An empty list must stop here, as the upper bound of the draw below would become -1.
    if (Engine::AudioSource* source = audioSource.Get(); source && !soundEffects.empty()) {
        const auto& clip =
            soundEffects[static_cast<size_t>(Zub::Utilities::DMath::Random(0, int(soundEffects.size()) - 1))];
        if (clip) source->PlayOneShot(clip.Get(), 1);
    }
    if (Engine::Object* effect = particleEffect.Get(); effect && collision.ContactCount() > 0) {
        const Engine::ContactPoint& contact = collision.GetContact(0);
        // A copy per knock: it goes once it has played, so a long duel does not pile them up.
        if (Engine::SceneObject* copy =
                Engine::Instantiate(*effect, contact.point, Engine::Quaternion::LookRotation(contact.normal)))
            Engine::Destroy(copy, kEffectLifetime);
    }
}

ENGINE_REGISTER_COMPONENT(HapticOnHit, Engine::Behaviour)
    .Field("rb", &HapticOnHit::rb)
    .Field("velocityMinimum", &HapticOnHit::velocityMinimum)
    .Field("hapticCooldown", &HapticOnHit::hapticCooldown)
    .Field("lastCollideTime", &HapticOnHit::lastCollideTime)
    .Field("particleEffect", &HapticOnHit::particleEffect)
    .Field("audioSource", &HapticOnHit::audioSource)
    .Field("soundEffects", &HapticOnHit::soundEffects);
