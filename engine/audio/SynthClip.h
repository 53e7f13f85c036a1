#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// Attack (seconds to full level), decay (seconds down to the sustain level, 0 to 1) and release
// (seconds of fade at the end of each note).
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
};

// One note; a frequency of 0 is a rest. `slideTo`, when above 0, glides the pitch there by the
// note's end.
struct SynthNote {
    float frequency = 440;
    float duration = 0.1f;
    float volume = 1;
    float slideTo = 0;
};

// A sound described in data and rendered when loaded, so the game needs no binary sound files:
//   {"type": "SynthClip", "waveform": "Square", "volume": 0.4,
//    "envelope": {"attack": 0.01, "release": 0.05},
//    "notes": [{"frequency": 880, "duration": 0.1}, {"frequency": 0, "duration": 0.05}]}
// The notes follow one another; the clip lasts exactly their summed durations, in mono.
class SynthClip : public AudioClip {
public:
    Waveform waveform = Waveform::Sine;
    float volume = 1;
    int sampleRate = 22050;
    SynthEnvelope envelope;
    std::vector<SynthNote> notes;
    // Seed of the noise waveform; the same seed always gives the same sound.
    uint32_t seed = 1;

    // Checks the description (a LoadError for impossible values) and counts the clip's samples;
    // they are rendered when first played, so the sounds a run never plays cost nothing.
    void OnLoaded() override;
    // Renders the notes into the clip's samples now; throws LoadError for impossible values.
    void Render();

private:
    size_t Check() const;
};

}  // namespace Engine
