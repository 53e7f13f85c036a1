#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

// What was played, as the recording device keeps it.
struct VoiceRecord {
    uint64_t id = 0;
    Ref<AudioClip> clip;
    std::string clipName;
    // Empty for sounds played without a source.
    Ref<AudioSource> source;
    double startTime = 0;          // game clock
    double startUnscaledTime = 0;  // real clock
    float volume = 1;              // source volume times the one-shot's scale, at the start
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
    bool ended = false;
    // Ended by Stop (or by its source going away) rather than by reaching its end.
    bool stopped = false;
    // On the real clock, to the output sample.
    double endUnscaledTime = -1;

    double PlayedSeconds() const { return ended ? endUnscaledTime - startUnscaledTime : -1; }
};

// Where the mix goes: the sound card, or a recorder for headless runs and tests.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int SampleRate() const = 0;
    // Takes `frames` frames of interleaved stereo.
    virtual void Submit(const float* stereo, int frames) = 0;
    // Whether the mix must be computed even when nothing plays.
    virtual bool WantsSilence() const { return false; }
    virtual void VoiceStarted(const VoiceRecord&) {}
    virtual void VoiceEnded(uint64_t /*id*/, double /*unscaledTime*/, bool /*stopped*/) {}
};

// Keeps a record of the recent voices (a long headless run plays sounds without end, so the
// oldest records go) and, when asked, the mixed output itself.
class RecordingAudioDevice : public AudioDevice {
public:
    // Records kept at least; the oldest half goes once twice as many have gathered.
    static constexpr size_t kKeptVoices = 1024;

    explicit RecordingAudioDevice(int sampleRate = 48000) : rate_(sampleRate) {}
    int SampleRate() const override { return rate_; }
    void Submit(const float* stereo, int frames) override;
    bool WantsSilence() const override { return keepOutput_; }
    void VoiceStarted(const VoiceRecord& r) override;
    void VoiceEnded(uint64_t id, double unscaledTime, bool stopped) override;

    // The recent voices, oldest first; every voice ever started is counted in VoicesStarted.
    const std::vector<VoiceRecord>& Voices() const { return voices_; }
    uint64_t VoicesStarted() const { return started_; }
    // The voices that played `clip`, oldest first.
    std::vector<const VoiceRecord*> VoicesOf(const AudioClip& clip) const;
    void KeepOutput(bool keep) { keepOutput_ = keep; }
    // Interleaved stereo, from when KeepOutput was turned on.
    const std::vector<float>& Output() const { return output_; }
    int64_t FramesSubmitted() const { return frames_; }
    void Clear();

private:
    int rate_;
    std::vector<VoiceRecord> voices_;
    uint64_t started_ = 0;
    bool keepOutput_ = false;
    std::vector<float> output_;
    int64_t frames_ = 0;
};

// The sound card through SDL's queue: each frame's mix is queued as it is made, topped up with
// silence when the queue runs low and skipped when it is far ahead (after a long stall), so the
// sounds keep to the game's real clock.
class SdlAudioDevice : public AudioDevice {
public:
    // Null, with the reason in `error`, when no device can be opened.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;
    int SampleRate() const override { return rate_; }
    void Submit(const float* stereo, int frames) override;

private:
    SdlAudioDevice(uint32_t device, int rate) : device_(device), rate_(rate) {}
    uint32_t device_;
    int rate_;
    std::vector<float> silence_;
};

}  // namespace Engine
