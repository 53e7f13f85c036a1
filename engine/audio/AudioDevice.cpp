/*
 * Provides two destinations for the mix. The recorder stores voice records, and the samples if
 * asked, in memory; the SDL device queues samples for the sound card and uses the queue's length
 * to stay near real time. Both receive interleaved stereo through Submit.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace Engine {

void RecordingAudioDevice::Submit(const float* stereo, int frames) {
    frames_ += frames;
    if (keepOutput_) output_.insert(output_.end(), stereo, stereo + static_cast<size_t>(frames) * 2);
}

void RecordingAudioDevice::VoiceStarted(const VoiceRecord& r) {
    ++started_;
    // Trimming from 2048 records to 1024 in one go avoids shifting the whole list at each new
    // voice. It also invalidates pointers handed out by VoicesOf.
    if (voices_.size() >= 2 * kKeptVoices)
        voices_.erase(voices_.begin(),
                      voices_.begin() + static_cast<std::ptrdiff_t>(voices_.size() - kKeptVoices));
    voices_.push_back(r);
}

// Searches from the newest record back; a voice whose record has already been trimmed is ignored.
void RecordingAudioDevice::VoiceEnded(uint64_t id, double unscaledTime, bool stopped) {
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
        if (it->id == id) {
            it->ended = true;
            it->stopped = stopped;
            it->endUnscaledTime = unscaledTime;
            return;
        }
}

std::vector<const VoiceRecord*> RecordingAudioDevice::VoicesOf(const AudioClip& clip) const {
    std::vector<const VoiceRecord*> out;
    for (const auto& v : voices_)
        if (v.clip == &clip) out.push_back(&v);
    return out;
}

// The voice and frame counters are running totals and are not reset.
void RecordingAudioDevice::Clear() {
    voices_.clear();
    output_.clear();
}

namespace {
constexpr int kFrameBytes = 2 * sizeof(float);
}  // namespace

namespace {
// The sound libraries under SDL write their own complaints to the error stream when there is no
// sound card; the caller reports one line of its own instead.
class QuietErrors {
public:
    QuietErrors() {
        // Flushed first so that text buffered earlier still reaches the real error stream; the
        // destructor flushes again so that unwanted text is discarded before the stream is
        // restored.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietErrors() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main loop
    // Only the frequency may differ from the request, so the samples stay stereo floats, and the
    // mix must use the rate the device reports.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(device, have.freq));
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Submit(const float* stereo, int frames) {
    const uint32_t queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
    // At 48000 Hz the bounds are 1600 and 12000 frames. With 1000 queued, 600 frames of silence go
    // in ahead of the mix; above 12000 the whole block is dropped.
    const uint32_t low = static_cast<uint32_t>(rate_ / 30), high = static_cast<uint32_t>(rate_ / 4);
    if (queued > high) return;
    if (queued < low) {
        silence_.assign(static_cast<size_t>(low - queued) * 2, 0.0f);
        SDL_QueueAudio(device_, silence_.data(), static_cast<uint32_t>(silence_.size() * sizeof(float)));
    }
    SDL_QueueAudio(device_, stereo, static_cast<uint32_t>(frames) * kFrameBytes);
}

}  // namespace Engine
