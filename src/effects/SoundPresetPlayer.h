#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "src/core/SmartScript.h"
#include "src/effects/SoundPreset.h"

namespace Zub {

// Plays a sound chosen anew from its presets at every play.
class SoundPresetPlayer : public Core::SmartScript {
public:
    std::vector<Engine::Ref<SoundPreset>> soundPresets;
    // Unset: the audio source on this object.
    Engine::Ref<Engine::AudioSource> _audioSource;

    void Start() override;
    void Play();
    // Picks a preset and sets the source's clip, pitch and volume from it.
    void Reinit();
};

}  // namespace Zub
