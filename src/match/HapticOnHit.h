#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

// A knock of a hand that is moving fast enough buzzes the phone lightly, clicks and, if it has
// one, leaves an impact effect where the hands met. Knocks in quick succession count once.
class HapticOnHit : public Engine::Behaviour {
public:
    static constexpr float kEffectLifetime = 1.5f;

    Engine::Ref<Engine::Rigidbody> rb;
    float velocityMinimum = 1;
    float hapticCooldown = 0.2f;
    float lastCollideTime = 0;
    // A template: prefab asset or scene object to copy.
    Engine::Ref<Engine::Object> particleEffect;
    Engine::Ref<Engine::AudioSource> audioSource;
    std::vector<Engine::Ref<Engine::AudioClip>> soundEffects;

    void OnCollisionEnter(const Engine::Collision& collision) override;
};
