/*
 * Draws a preset, then a clip, pitch and volume from it, and applies them to an audio source. Both
 * Start and Play go through Reinit first, so each sound they start follows a new draw.
 */
#include "src/effects/SoundPresetPlayer.h"

#include <span>

#include "engine/data/Register.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub {

using Utilities::DMath;
using Utilities::EnumerableSugar;

void SoundPresetPlayer::Reinit() {
    SoundPreset* preset = EnumerableSugar::GetRandomElement(std::span(soundPresets)).Get();
    // Found before the preset is checked, because Play needs the source even when there is nothing
    // to draw from.
    if (!_audioSource) _audioSource = Get<Engine::AudioSource>();
    // The source then keeps its clip, pitch and volume, and Play repeats them.
    if (!preset || EnumerableSugar::IsNullOrEmpty(preset->clips)) return;
    Engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    source->SetClip(EnumerableSugar::GetRandomElement(std::span(preset->clips)).Get());
    source->SetPitch(DMath::RandomFloat(preset->pitch));
    source->SetVolume(DMath::RandomFloat(preset->volume));
}

void SoundPresetPlayer::Start() {
    Reinit();
    // Played after the draw, so that the sound at start uses the chosen clip and settings.
    if (Engine::AudioSource* source = _audioSource.Get(); source && source->PlayOnAwake()) source->Play();
}

void SoundPresetPlayer::Play() {
    Reinit();
    if (Engine::AudioSource* source = _audioSource.Get()) source->Play();
}

}  // namespace Zub

ENGINE_REGISTER_ASSET(Zub::SoundPreset, Engine::Asset)
    .Field("clips", &Zub::SoundPreset::clips)
    .Field("pitch", &Zub::SoundPreset::pitch)
    .Field("volume", &Zub::SoundPreset::volume);

ENGINE_REGISTER_COMPONENT(Zub::SoundPresetPlayer, Zub::Core::SmartScript)
    .Field("soundPresets", &Zub::SoundPresetPlayer::soundPresets)
    .Field("_audioSource", &Zub::SoundPresetPlayer::_audioSource)
    .Operation("Play", &Zub::SoundPresetPlayer::Play)
    .Operation("Reinit", &Zub::SoundPresetPlayer::Reinit);
