#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Service.h"

namespace Engine {

class Application;

// Mixes the playing voices into the audio device. At the start of every frame it mixes the real
// time that has passed since the previous frame: voices keep to the unscaled clock, so slow
// motion and a time scale of 0 do not bend or stop sounds (SetPaused stops them all). Windowed
// runs play on the sound card; headless runs, and windowed ones whose sound card cannot be
// opened, record what was played instead.
class AudioEngine : public Service {
public:
    explicit AudioEngine(Application& app);
    ~AudioEngine() override;

    void BeginFrame() override;

    float MasterVolume() const { return master_; }
    // Clamped to 0..1.
    void SetMasterVolume(float volume);
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    AudioDevice& Device() { return *device_; }
    // The recorder when that is the device, otherwise null.
    RecordingAudioDevice* Recorder() { return recorder_; }
    // Replaces the device (tests choose their recorder's rate this way); playing voices go on.
    void UseDevice(std::unique_ptr<AudioDevice> device);

    // A sound without a source (interface clicks, say), at `volume` times the master volume.
    uint64_t PlayClip(AudioClip& clip, float volume = 1);
    void Stop(uint64_t voice);
    bool IsPlaying(uint64_t voice) const;
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

private:
    friend class AudioSource;
    struct Voice {
        uint64_t id;
        Ref<AudioClip> clip;
        Ref<AudioSource> source;
        bool hasSource;
        bool oneShot;
        float volume;         // one-shot scale with a source, the whole volume without one
        double position = 0;  // frames into the clip
        bool paused = false;
    };
    uint64_t Start(AudioSource* source, AudioClip& clip, bool oneShot, float volume);
    Voice* Find(uint64_t id);
    const Voice* Find(uint64_t id) const;
    void End(size_t index, double unscaledTime, bool stopped);
    void StopSource(const AudioSource& source, bool oneShotsToo);
    void PauseSource(const AudioSource& source, bool paused);
    // Mixes one voice into mix_; false when it reached its end (at `endFrame`).
    bool MixVoice(Voice& v, int frames, int& endFrame);
    void Mix(int frames, double startTime);

    Application& app_;
    std::unique_ptr<AudioDevice> device_;
    RecordingAudioDevice* recorder_ = nullptr;
    std::vector<Voice> voices_;
    uint64_t nextId_ = 1;
    float master_ = 1;
    bool paused_ = false;
    double mixedUntil_ = 0;
    double frameCarry_ = 0;
    std::vector<float> mix_;
};

}  // namespace Engine
