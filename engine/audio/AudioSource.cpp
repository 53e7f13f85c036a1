/*
 * Controls one object's sounds by passing requests to the scene's AudioEngine, which holds the
 * voices and reads this source's volume, pitch, mute and loop while mixing. voice_ is the id of
 * the main clip's voice, or 0, and the engine clears it when that voice ends.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/data/Register.h"

namespace Engine {

namespace {
AudioEngine& Mixer(const AudioSource& s) { return Application::Of(s.GetScene()).Get<AudioEngine>(); }
}  // namespace

void AudioSource::SetClip(AudioClip* clip) {
    if (clip_.Get() == clip) return;
    if (voice_) Mixer(*this).Stop(voice_);
    clip_ = clip;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

// With no negative pitch, the mixer's position does not run backwards past the clip's first frame.
void AudioSource::SetPitch(float pitch) { pitch_ = std::max(pitch, 0.0f); }

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !clip_) return;
    AudioEngine& mixer = Mixer(*this);
    if (voice_) mixer.Stop(voice_);
    // A pause holds the one-shots too, so restarting the main clip also releases those still
    // waiting.
    if (paused_) mixer.PauseSource(*this, false);
    paused_ = false;
    voice_ = mixer.Start(this, *clip_, false, 1);
}

void AudioSource::Stop() {
    paused_ = false;
    Mixer(*this).StopSource(*this, true);
    voice_ = 0;
}

void AudioSource::Pause() {
    paused_ = true;
    Mixer(*this).PauseSource(*this, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    Mixer(*this).PauseSource(*this, false);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip) return;
    // The returned id is dropped: one-shots leave voice_ alone and are reached only through the
    // source as a whole.
    Mixer(*this).Start(this, *clip, true, std::max(volumeScale, 0.0f));
}

bool AudioSource::IsPlaying() const { return voice_ && !paused_ && Mixer(*this).IsPlaying(voice_); }

float AudioSource::Time() const {
    const AudioEngine::Voice* v = voice_ ? Mixer(*this).Find(voice_) : nullptr;
    return v && v->clip ? static_cast<float>(v->position / v->clip->Frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    // Without a main voice this does nothing. A time past the end wraps in a loop (3.5 s into a 2
    // s clip becomes 1.5 s) and otherwise ends the voice at the next mix.
    if (AudioEngine::Voice* v = voice_ ? Mixer(*this).Find(voice_) : nullptr; v && v->clip)
        v->position = std::max(0.0, static_cast<double>(seconds) * v->clip->Frequency());
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // Stop needs the application's engine, so a scene that no longer has an application is left
    // alone.
    if (Application::TryOf(GetScene())) Stop();
}

ENGINE_REGISTER_COMPONENT(Engine::AudioSource, Engine::Behaviour)
    .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
    .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
    .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
    .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
    .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake)
    .Property("mute", &AudioSource::Mute, &AudioSource::SetMute)
    .Operation("Play", &AudioSource::Play)
    .Operation("Stop", &AudioSource::Stop)
    .Operation("Pause", &AudioSource::Pause)
    .Operation("UnPause", &AudioSource::UnPause)
    .Operation("PlayOneShot", Argument::Kind::Object, [](AudioSource& s, const Argument& a) {
        // An object that is not an AudioClip casts to null, which PlayOneShot ignores.
        s.PlayOneShot(dynamic_cast<AudioClip*>(a.object.Get()));
    });

}  // namespace Engine
