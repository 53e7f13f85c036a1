/*
 * Turns the sounds in play into one clamped stereo stream, a block per frame. Start adds an entry
 * to voices_; BeginFrame then works out how many output frames have come due, and Mix has MixVoice
 * add the unpaused voices into the shared mix_ buffer before the device gets the sum. A voice
 * leaves the list through End, which keeps the list, the source's voice_ and the device's record
 * in agreement.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace Engine {

// mixedUntil_ starts at the current clock, so the first block covers no time from before the
// engine existed. When the card cannot be opened device_ is still null, and the recorder fills it.
AudioEngine::AudioEngine(Application& app) : app_(app), mixedUntil_(app.UnscaledTime()) {
    if (!app.IsHeadless()) {
        std::string error;
        if (auto sdl = SdlAudioDevice::Open(error)) {
            device_ = std::move(sdl);
        } else {
            std::fprintf(stderr, "audio: no sound device (%s); playing without sound\n", error.c_str());
        }
    }
    if (!device_) UseDevice(std::make_unique<RecordingAudioDevice>());
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::UseDevice(std::unique_ptr<AudioDevice> device) {
    device_ = std::move(device);
    recorder_ = dynamic_cast<RecordingAudioDevice*>(device_.get());
    // The carry is a fraction of a frame at the old device's rate, so it means nothing at the new
    // one. Voice positions count clip frames and stay valid.
    frameCarry_ = 0;
}

void AudioEngine::SetMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

uint64_t AudioEngine::Start(AudioSource* source, AudioClip& clip, bool oneShot, float volume) {
    Voice v{nextId_++, &clip, source, source != nullptr, oneShot, volume};
    voices_.push_back(v);
    VoiceRecord r;
    r.id = v.id;
    r.clip = &clip;
    r.clipName = clip.Name();
    r.source = source;
    r.startTime = app_.Time();
    r.startUnscaledTime = app_.UnscaledTime();
    r.volume = source ? source->volume_ * volume : volume;
    r.pitch = source ? source->pitch_ : 1.0f;
    r.oneShot = oneShot;
    r.loop = source && !oneShot && source->loop_;
    device_->VoiceStarted(r);
    // Loops are music and ambience; everything played once is worth a line in the trace.
    if (!r.loop) app_.Report("sound", {{"clip", r.clipName}, {"oneShot", oneShot}});
    return v.id;
}

uint64_t AudioEngine::PlayClip(AudioClip& clip, float volume) {
    return Start(nullptr, clip, true, std::clamp(volume, 0.0f, 1.0f));
}

AudioEngine::Voice* AudioEngine::Find(uint64_t id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioEngine::Voice* AudioEngine::Find(uint64_t id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioEngine::IsPlaying(uint64_t voice) const { return Find(voice) != nullptr; }

void AudioEngine::End(size_t index, double unscaledTime, bool stopped) {
    // Copied because erase moves the later voices down over this slot. The source's voice_ is
    // cleared only when it names this voice, so the end of a one-shot leaves the main clip's id in
    // place.
    Voice v = voices_[index];
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
    if (AudioSource* s = v.source.Get(); s && s->voice_ == v.id) s->voice_ = 0;
    device_->VoiceEnded(v.id, unscaledTime, stopped);
}

void AudioEngine::Stop(uint64_t voice) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == voice) {
            End(i, app_.UnscaledTime(), true);
            return;
        }
}

void AudioEngine::StopSource(const AudioSource& source, bool oneShotsToo) {
    for (size_t i = 0; i < voices_.size();) {
        const Voice& v = voices_[i];
        if (v.source == &source && (oneShotsToo || !v.oneShot)) {
            End(i, app_.UnscaledTime(), true);
        } else {
            // End moves the next voice into slot i, so the index advances only when nothing was
            // removed.
            ++i;
        }
    }
}

void AudioEngine::PauseSource(const AudioSource& source, bool paused) {
    for (auto& v : voices_)
        if (v.source == &source) v.paused = paused;
}

bool AudioEngine::MixVoice(Voice& v, int frames, int& endFrame) {
    const AudioClip& clip = *v.clip;
    const int64_t length = clip.SampleCount();
    if (length == 0) {
        endFrame = 0;
        return false;
    }
    const AudioSource* s = v.source.Get();
    const float gain = master_ * v.volume * (s ? (s->mute_ ? 0.0f : s->volume_) : 1.0f);
    const float pitch = s ? s->pitch_ : 1.0f;
    const bool loop = s && !v.oneShot && s->loop_;
    // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz device advances by 0.5 at pitch
    // 1 and by 1 at pitch 2.
    const double step = clip.Frequency() * static_cast<double>(pitch) / device_->SampleRate();
    const float* data = clip.Samples().data();
    const bool stereo = clip.Channels() == 2;
    float* out = mix_.data();
    const double end = static_cast<double>(length);
    for (int i = 0; i < frames; ++i) {
        if (v.position >= end) {
            if (!loop) {
                endFrame = i;
                return false;
            }
            // Keeps the overshoot so that loops stay in time: position 100.5 in a clip of 100
            // frames resumes at 0.5.
            v.position = std::fmod(v.position, end);
        }
        // Linear interpolation between neighbouring frames: the resampling for rate and pitch.
        const int64_t k = static_cast<int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(k));
        // The last frame of a loop blends into frame 0; without a loop it blends with itself,
        // which avoids reading past the data.
        const int64_t k1 = k + 1 < length ? k + 1 : (loop ? 0 : k);
        if (stereo) {
            float l0 = data[2 * k], l1 = data[2 * k1], r0 = data[2 * k + 1], r1 = data[2 * k1 + 1];
            out[2 * i] += gain * (l0 + (l1 - l0) * frac);
            out[2 * i + 1] += gain * (r0 + (r1 - r0) * frac);
        } else {
            float x0 = data[k], x1 = data[k1];
            float x = gain * (x0 + (x1 - x0) * frac);
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
        v.position += step;
    }
    // A voice that runs out with the block's last frame ends now rather than at frame 0 of the
    // next block.
    if (!loop && v.position >= end) {
        endFrame = frames;
        return false;
    }
    return true;
}

void AudioEngine::Mix(int frames, double startTime) {
    mix_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    const double rate = device_->SampleRate();
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        // Tested before the pause check, so a voice whose clip or source has gone is removed even
        // while paused.
        if (!v.clip || (v.hasSource && !v.source)) {
            End(i, startTime, true);
            continue;
        }
        if (v.paused || paused_) {
            ++i;
            continue;
        }
        int endFrame = 0;
        if (!MixVoice(v, frames, endFrame)) {
            End(i, startTime + endFrame / rate, false);
            continue;
        }
        ++i;
    }
    // Loud overlaps are clamped rather than left to wrap around in the device's format.
    for (float& x : mix_) x = std::clamp(x, -1.0f, 1.0f);
    device_->Submit(mix_.data(), frames);
}

void AudioEngine::BeginFrame() {
    const double now = app_.UnscaledTime();
    const double start = mixedUntil_;
    // Moved on even when nothing is mixed below, so a sound started after a silence does not first
    // catch up on it.
    mixedUntil_ = now;
    const double exact = std::max(0.0, now - start) * device_->SampleRate() + frameCarry_;
    const int frames = static_cast<int>(std::floor(exact));
    // 0.0101 s at 44100 Hz is 445.41 frames: 445 are mixed now and 0.41 waits for the next call,
    // so rounding down loses no time.
    frameCarry_ = exact - frames;
    if (frames <= 0) return;
    if (voices_.empty() && !device_->WantsSilence()) return;
    Mix(frames, start);
}

ENGINE_REGISTER_SERVICE(AudioEngine);

}  // namespace Engine
