/*
 * Applies one chosen operation to a list of particle systems after a wait. List and mode are both
 * read when the wait ends, so a mode changed in between also applies to waits already running.
 */
#include "src/level_scripting/ObjParticlesPlay.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void ObjParticlesPlay::ParticlePlayHappen(float delay) {
    Scripting::AfterDelay(*this, delay, [this] {
        for (auto& p : particles) {
            Engine::ParticleSystem* fx = p.Get();
            // Empty slots are skipped, so one missing effect does not keep the later ones from
            // being handled.
            if (!fx) continue;
            switch (particleOperationMode) {
                case ParticleOperationMode::Start:
                    fx->Play();
                    break;
                case ParticleOperationMode::Stop:
                    fx->Stop();
                    break;
                case ParticleOperationMode::Pause:
                    fx->Pause();
                    break;
            }
        }
    });
}

// Pairs each mode with its text name; a new mode needs an entry here as well as a case in the
// switch.
ENGINE_REGISTER_ENUM(ObjParticlesPlay::ParticleOperationMode,
                     {"Start", ObjParticlesPlay::ParticleOperationMode::Start},
                     {"Stop", ObjParticlesPlay::ParticleOperationMode::Stop},
                     {"Pause", ObjParticlesPlay::ParticleOperationMode::Pause});

ENGINE_REGISTER_COMPONENT(ObjParticlesPlay, Engine::Behaviour)
    .Field("particles", &ObjParticlesPlay::particles)
    .Field("particleOperationMode", &ObjParticlesPlay::particleOperationMode)
    .Operation("ParticlePlayHappen", &ObjParticlesPlay::ParticlePlayHappen);
