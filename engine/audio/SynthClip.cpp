/*
 * Renders a list of notes into mono samples. Check validates the fields and returns the sample
 * count; Play then walks the notes, and for each sounding sample multiplies the waveform by the
 * envelope and the volumes. OnLoaded leaves that rendering for later by handing Promise a
 * function, while Render does it at once, and both work from a Score copied out of the fields.
 */
#include "engine/audio/SynthClip.h"

#include <algorithm>
#include <cmath>

#include "engine/data/JsonText.h"
#include "engine/data/Register.h"

namespace Engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level of the envelope `t` seconds into a note of `length` seconds.
float EnvelopeAt(const SynthEnvelope& e, double t, double length) {
    double level;
    if (e.attack > 0 && t < e.attack) {
        level = t / e.attack;
    } else if (e.decay > 0 && t < e.attack + e.decay) {
        // Falls in a straight line from 1 to the sustain level: with attack 0.1, decay 0.1 and
        // sustain 0.5, the level at 0.15 s is 0.75.
        level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    } else {
        level = e.sustain;
    }
    // The fade multiplies whatever stage the note is in, so a note cut short during its attack
    // still ends near silence. A note shorter than its release never reaches full level: 0.005 s
    // with a release of 0.01 starts at a factor of 0.5.
    if (e.release > 0) level *= std::min(1.0, std::max(0.0, (length - t) / e.release));
    return static_cast<float>(level);
}

float Wave(Waveform w, double phase, uint32_t& noise) {
    // Phase counts cycles, not radians; only its fraction matters to the shapes below.
    double p = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Waveform::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Waveform::Saw:
            return static_cast<float>(2 * p - 1);
        case Waveform::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Waveform::Noise:
            // xorshift32: cheap and the same everywhere.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit state onto -1 to 1. One new value is drawn per sample, so a note's
            // frequency does not change the noise.
            return static_cast<float>(noise / 2147483647.5 - 1.0);
    }
    return 0;
}

}  // namespace

size_t SynthClip::Check() const {
    const std::string file = AssetPath().empty() ? Name() : AssetPath();
    auto fail = [&](const std::string& pointer, const std::string& what) {
        throw LoadError(file + ": " + pointer + ": " + what);
    };
    if (sampleRate < 1000 || sampleRate > 192000) fail("/sampleRate", "expected a rate from 1000 to 192000");
    if (envelope.attack < 0 || envelope.decay < 0 || envelope.release < 0)
        fail("/envelope", "times cannot be negative");
    if (envelope.sustain < 0 || envelope.sustain > 1)
        fail("/envelope/sustain", "expected a level from 0 to 1");
    double total = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        // Written as a negated comparison so that NaN is refused as well.
        if (!(notes[i].duration >= 0))
            fail("/notes/" + std::to_string(i) + "/duration", "cannot be negative");
        if (notes[i].frequency < 0) fail("/notes/" + std::to_string(i) + "/frequency", "cannot be negative");
        total += notes[i].duration;
    }
    // At high rates the sample bound is reached first: at 192000 Hz it allows about 349.5 s, not
    // 600. Passing both bounds also keeps the rounding below in range.
    if (!(total <= kMaxSeconds) || total * sampleRate > static_cast<double>(kMaxSamples))
        fail("/notes", "the notes last " + Elided(std::to_string(total), 24) + " s, more than the " +
                           std::to_string(static_cast<int>(kMaxSeconds)) + " s a clip may last");
    const auto count = static_cast<size_t>(std::llround(total * sampleRate));
    if (!HasRoomFor(count))
        fail("/notes", "with the notes' " + std::to_string(count) + " samples, more than the " +
                           std::to_string(kMaxTotalSamples) + " samples all sounds may hold together");
    return count;
}

namespace {

// Owns copies of all that Play needs, so a delayed rendering does not read the clip's fields.
struct Score {
    Waveform waveform;
    float volume;
    int sampleRate;
    SynthEnvelope envelope;
    std::vector<SynthNote> notes;
    uint32_t seed;
};

std::vector<float> Play(const Score& score, size_t count) {
    const int sampleRate = score.sampleRate;
    std::vector<float> samples(count);
    // A xorshift state of 0 would stay 0 for ever, so seed 0 plays as seed 1.
    uint32_t noise = score.seed ? score.seed : 1;
    double start = 0;
    double phase = 0;
    for (const auto& n : score.notes) {
        // Note bounds are rounded from the running total, so rounding never adds up over a tune.
        size_t first = static_cast<size_t>(std::llround(start * sampleRate));
        start += n.duration;
        size_t last = std::min(samples.size(), static_cast<size_t>(std::llround(start * sampleRate)));
        double length = static_cast<double>(last - first) / sampleRate;
        for (size_t i = first; i < last; ++i) {
            double t = static_cast<double>(i - first) / sampleRate;
            // Rests keep the zeros the vector was made with, and leave phase and noise state
            // untouched.
            if (n.frequency <= 0) continue;
            double f = n.frequency;
            // A straight glide in hertz: from 440 to 880, the middle of the note is at 660.
            if (n.slideTo > 0 && length > 0) f += (n.slideTo - n.frequency) * (t / length);
            // Summing the steps keeps the wave continuous through glides and from note to note;
            // computing frequency times time would make it jump when the frequency changes.
            phase += f / sampleRate;
            samples[i] = score.volume * n.volume * EnvelopeAt(score.envelope, t, length) *
                         Wave(score.waveform, phase, noise);
        }
    }
    return samples;
}

}  // namespace

// Checking here makes a bad description fail at load rather than at first playback.
void SynthClip::OnLoaded() {
    const size_t count = Check();
    // The notes as they are now: a later change of the fields waits for the next load.
    Promise(count, 1, sampleRate,
            [score = Score{waveform, volume, sampleRate, envelope, notes, seed}, count] {
                return Play(score, count);
            });
}

void SynthClip::Render() {
    // The fields are public and may have changed since loading, so they are checked again before
    // use.
    const size_t count = Check();
    SetData(Play(Score{waveform, volume, sampleRate, envelope, notes, seed}, count), 1, sampleRate);
}

// These names are what asset descriptions write, as in "waveform": "Square", so renaming one
// breaks the data that uses it.
ENGINE_REGISTER_ENUM(Engine::Waveform, {"Sine", Waveform::Sine}, {"Square", Waveform::Square},
                     {"Saw", Waveform::Saw}, {"Triangle", Waveform::Triangle}, {"Noise", Waveform::Noise});
ENGINE_REGISTER_RECORD(Engine::SynthEnvelope)
    .Field("attack", &SynthEnvelope::attack)
    .Field("decay", &SynthEnvelope::decay)
    .Field("sustain", &SynthEnvelope::sustain)
    .Field("release", &SynthEnvelope::release);
ENGINE_REGISTER_RECORD(Engine::SynthNote)
    .Field("frequency", &SynthNote::frequency)
    .Field("duration", &SynthNote::duration)
    .Field("volume", &SynthNote::volume)
    .Field("slideTo", &SynthNote::slideTo);
ENGINE_REGISTER_ASSET(Engine::SynthClip, Engine::AudioClip)
    .Field("waveform", &SynthClip::waveform)
    .Field("volume", &SynthClip::volume)
    .Field("sampleRate", &SynthClip::sampleRate)
    .Field("envelope", &SynthClip::envelope)
    .Field("notes", &SynthClip::notes)
    .Field("seed", &SynthClip::seed);

}  // namespace Engine
