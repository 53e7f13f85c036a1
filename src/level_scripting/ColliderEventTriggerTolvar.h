#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/EventList.h"
#include "engine/render/ParticleSystem.h"

// Calls its list once, when something (with the tag, if asked) enters this object's trigger.
class ColliderEventTriggerTolvar : public Engine::Behaviour {
public:
    Engine::EventList eventOnTrigger;
    bool useTag = false;
    std::string tag;
    bool triggered = false;
    bool playParticle = false;
    Engine::Ref<Engine::ParticleSystem> particleToPlay;

    void OnTriggerEnter(Engine::Collider& other) override;
};
