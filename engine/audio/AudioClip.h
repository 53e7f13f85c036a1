#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"

namespace Engine {

// Sound data in memory: interleaved samples from -1 to 1, mono or stereo. Loaded from WAV files
// (PCM of 8, 16, 24 or 32 bits, or 32/64-bit float) or made by a SynthClip.
class AudioClip : public Asset {
public:
    // Bounds of any clip, so that no file or description can ask for gigabytes.
    static constexpr double kMaxSeconds = 600;
    static constexpr size_t kMaxSamples = size_t{1} << 26;
    // And of all clips held at once (512 MiB of samples, about 23 minutes of 48 kHz stereo): many
    // clips each under the bound must not add up to gigabytes.
    static constexpr size_t kMaxTotalSamples = size_t{1} << 27;

    AudioClip() = default;
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Samples held by all clips alive in the process.
    static size_t TotalSamples();
    // Whether `samples` more fit under the total, besides what this clip already holds; for
    // loaders, before they make the samples.
    bool HasRoomFor(size_t samples) const;

    int Channels() const { return channels_; }
    // Sample frames per second.
    int Frequency() const { return frequency_; }
    // Frames: one sample per channel.
    int64_t SampleCount() const { return channels_ ? static_cast<int64_t>(count_) / channels_ : 0; }
    float Length() const {
        return frequency_ ? static_cast<float>(SampleCount()) / static_cast<float>(frequency_) : 0.0f;
    }
    const std::vector<float>& Samples() const {
        if (make_) MakeSamples();
        return samples_;
    }

    // Replaces the sound; throws std::invalid_argument for a channel count other than 1 or 2,
    // a frequency of 0 or less, or a sample count that does not fit the channels.
    void SetData(std::vector<float> interleaved, int channels, int frequency);
    static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency);

    // Decodes a RIFF/WAVE file; throws LoadError("<name>: <what>") when it cannot.
    static std::unique_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, const std::string& name);
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, const std::string& name);

protected:
    // For a sound whose samples are made the first time they are wanted: its size and rate now
    // (counted against the bound of all clips at once, a LoadError past it), `make` later.
    void Promise(size_t samples, int channels, int frequency, std::function<std::vector<float>()> make);

private:
    void MakeSamples() const;
    void Count(size_t samples);
    mutable std::vector<float> samples_;
    // The samples held or promised, as counted against the bound.
    size_t count_ = 0;
    mutable std::function<std::vector<float>()> make_;
    int channels_ = 1;
    int frequency_ = 44100;
};

}  // namespace Engine
