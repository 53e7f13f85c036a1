#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

// Plays clips on the audio engine: one main clip (Play, Pause, Stop, looping) and any number of
// overlapping one-shots. Volume, pitch and mute apply live to everything the source plays; the
// pitch also sets the speed, so a clip of one second at pitch 2 is over in half a second. Only
// an enabled source on an active object plays; disabling it stops all its sounds.
class AudioSource : public Behaviour {
public:
    AudioClip* Clip() const { return clip_.Get(); }
    // Changing the clip stops the main clip.
    void SetClip(AudioClip* clip);
    float Volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    // 0 or more; 0 holds the sound where it is.
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // Starts the clip from its beginning (again, if it was playing or paused).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Holds the clip and the one-shots where they are, until UnPause.
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever is playing, at the source's volume times `volumeScale`.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);

    // The main clip is playing (one-shots do not count; a paused clip does not either).
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Seconds into the main clip; 0 when it is not playing or paused.
    float Time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioEngine;
    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    bool paused_ = false;
    uint64_t voice_ = 0;
};

}  // namespace Engine
