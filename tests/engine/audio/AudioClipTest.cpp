/*
 * Checks that audio clips load correctly from WAV files and from JSON note lists, and that bad or
 * oversized ones are refused with a useful message. The WAV cases build their files byte by byte
 * with the helpers below, then load them through the application's assets like any other file. The
 * synthesized cases compute sample positions from note lengths and the sample rate, and compare
 * levels there. The last tests cover the sample total shared by all clips and the bounded history
 * of the recording device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SynthClip.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoadErrors.h"

namespace Engine::Testing {
namespace {

// Appends the low byte first, the byte order of RIFF files, whatever the byte order of the
// machine: 0x1234 becomes 34 12.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// The tests fill this by position, as in {1, 1, 8000, 16, true}, so the order of the fields
// matters.
struct WavFormat {
    uint16_t format = 1;  // 1 PCM, 3 float
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    bool extraChunk = false;  // an odd-sized chunk before the data, as editors leave behind
};

// Raw sample values as the file stores them (integers for PCM, floats for float files).
std::string Wav(const WavFormat& s, const std::vector<double>& raw) {
    std::string data;
    for (double v : raw) {
        if (s.format == 3) {
            float f = static_cast<float>(v);
            uint32_t u;
            // Copies the bit pattern of the float; a cast to uint32_t would convert the value and
            // turn 0.25 into 0.
            std::memcpy(&u, &f, 4);
            Put32(data, u);
        } else {
            int64_t i = static_cast<int64_t>(v);
            // Writes the low bits / 8 bytes, lowest first, which leaves negative values in two's
            // complement: -32768 at 16 bits becomes 00 80. Nothing is shifted or scaled here, so
            // 8-bit cases must pass unsigned values, with 128 as silence.
            for (int b = 0; b < s.bits / 8; ++b) data += static_cast<char>((i >> (8 * b)) & 0xff);
        }
    }
    std::string body = "WAVE";
    body += "fmt ";
    // The length of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(body, 16);
    Put16(body, s.format);
    Put16(body, s.channels);
    Put32(body, s.rate);
    Put32(body, s.rate * s.channels * s.bits / 8);
    Put16(body, static_cast<uint16_t>(s.channels * s.bits / 8));
    Put16(body, s.bits);
    if (s.extraChunk) {
        body += "LIST";
        // The length leaves out the padding byte added below to keep chunks on even offsets. A
        // reader that skipped just 3 bytes would look for the data chunk one byte too early.
        Put32(body, 3);
        body += std::string("abc") + '\0';
    }
    body += "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF length covers "WAVE" and all chunks, but not the 8 bytes of "RIFF" and the length
    // itself.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

class AudioClips : public EngineTest {};

TEST_F(AudioClips, WavFilesLoadInEverySupportedSampleFormat) {
    struct Case {
        const char* name;
        WavFormat format;
        std::vector<double> raw;
        std::vector<float> expected;
    };
    // Expected values are the raw ones over full scale: 16384 / 32768 is 0.5, and for unsigned
    // 8-bit (192 - 128) / 128 is 0.5. The largest 16-bit value therefore stays just below 1, while
    // the smallest is exactly -1.
    const std::vector<Case> cases = {
        {"pcm16 mono", {1, 1, 8000, 16}, {0, 16384, -32768, 32767}, {0, 0.5f, -1, 32767 / 32768.0f}},
        {"pcm16 stereo", {1, 2, 44100, 16}, {16384, -16384, 0, 8192}, {0.5f, -0.5f, 0, 0.25f}},
        {"pcm8", {1, 1, 8000, 8}, {128, 192, 0}, {0, 0.5f, -1}},
        {"pcm24", {1, 1, 8000, 24}, {4194304, -8388608}, {0.5f, -1}},
        {"pcm32", {1, 1, 8000, 32}, {1073741824}, {0.5f}},
        {"float32 stereo", {3, 2, 48000, 32}, {0.25, -0.75}, {0.25f, -0.75f}},
        {"pcm16 after another chunk", {1, 1, 8000, 16, true}, {16384, 16384}, {0.5f, 0.5f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string path = "Sounds/clip" + std::to_string(i) + ".wav";
        WriteAsset(path, Wav(c.format, c.raw));
        auto* clip = app->Assets().Load<AudioClip>(path);
        EXPECT_EQ(clip->Channels(), c.format.channels);
        EXPECT_EQ(clip->Frequency(), static_cast<int>(c.format.rate));
        // Counts samples per channel, while Samples() holds the channels interleaved: four stereo
        // values make a count of 2 and a vector of 4.
        EXPECT_EQ(clip->SampleCount(), static_cast<int64_t>(c.raw.size() / c.format.channels));
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->SampleCount()) / c.format.rate);
        ASSERT_EQ(clip->Samples().size(), c.expected.size());
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_NEAR(clip->Samples()[k], c.expected[k], 1e-6f) << k;
        EXPECT_EQ(clip->Name(), "clip" + std::to_string(i));
    }
}

TEST_F(AudioClips, UnreadableWavFilesRaiseLoadErrorsNamingTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    std::string noData = Wav({1, 1, 8000, 16}, {});
    // With no samples the file ends in the data chunk's name and length, so cutting 8 bytes leaves
    // the format chunk as the last one.
    noData.resize(noData.size() - 8);  // drop the data chunk header
    const std::vector<Case> cases = {
        {"not a wav", "hello, world", "not a RIFF/WAVE file"},
        {"12-bit", Wav({1, 1, 8000, 12}, {}), "12-bit PCM samples are not supported"},
        {"surround", Wav({1, 6, 8000, 16}, {}), "only mono and stereo"},
        {"compressed", Wav({2, 1, 8000, 4}, {}), "only PCM and floating-point"},
        {"no data", noData, "no data chunk"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string path = "Sounds/bad" + std::to_string(i) + ".wav";
        WriteAsset(path, cases[i].bytes);
        const std::string error = LoadErrorOf([&] { app->Assets().Load(path); });
        // The message has to name both the file and the reason, so that a bad asset can be found
        // from the error alone.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(cases[i].expected), std::string::npos) << error;
    }
}

TEST_F(AudioClips, SynthClipLastsItsNotesAndPlaysThemInOrder) {
    WriteAsset("Sounds/jingle.json",
               R"({"type": "SynthClip", "waveform": "Square", "volume": 0.8, "sampleRate": 8000,
        "envelope": {"attack": 0, "release": 0},
        "notes": [{"frequency": 1000, "duration": 0.1}, {"frequency": 0, "duration": 0.05},
                  {"frequency": 500, "duration": 0.1, "volume": 0.5}]})");
    // The path carries no extension, and the loader still finds the JSON file.
    auto* clip = app->Assets().Load<AudioClip>("Sounds/jingle");
    ASSERT_NE(dynamic_cast<SynthClip*>(clip), nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 8000);
    // The notes last 0.1 + 0.05 + 0.1 = 0.25 s, which is 2000 samples at 8000 Hz.
    EXPECT_EQ(clip->SampleCount(), 2000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);
    const auto& s = clip->Samples();
    auto peak = [&](size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(s[i]));
        return m;
    };
    // The notes meet at samples 800 and 1200. Frequency 0 is a rest, and a note's volume
    // multiplies the clip's: 0.8 * 0.5 = 0.4. The zero attack and release keep ramps out of these
    // levels.
    EXPECT_FLOAT_EQ(peak(0, 800), 0.8f);
    EXPECT_FLOAT_EQ(peak(800, 1200), 0);
    EXPECT_FLOAT_EQ(peak(1200, 2000), 0.4f);
    // A 1000 Hz square at 8000 samples a second changes sign every 4 samples.
    int flips = 0;
    for (size_t i = 1; i < 800; ++i) flips += (s[i] > 0) != (s[i - 1] > 0);
    EXPECT_NEAR(flips, 199, 2);
}

TEST_F(AudioClips, SynthEnvelopeRisesAndFadesWithinEachNote) {
    WriteAsset("Sounds/blip.json", R"({"type": "SynthClip", "waveform": "Square", "sampleRate": 10000,
        "envelope": {"attack": 0.01, "decay": 0.01, "sustain": 0.5, "release": 0.02},
        "notes": [{"frequency": 2500, "duration": 0.1}]})");
    // A square wave swings between plus and minus the envelope, so the absolute value of a sample
    // is the envelope itself. At 10000 Hz the attack covers samples 0 to 100, the decay 100 to 200
    // and the release 800 to 1000, inside the note's duration, not after it.
    const auto& s = app->Assets().Load<AudioClip>("Sounds/blip")->Samples();
    ASSERT_EQ(s.size(), 1000u);
    EXPECT_FLOAT_EQ(std::abs(s[0]), 0);
    EXPECT_NEAR(std::abs(s[50]), 0.5f, 1e-3f);    // half way up the attack
    EXPECT_NEAR(std::abs(s[150]), 0.75f, 1e-3f);  // half way down the decay
    EXPECT_NEAR(std::abs(s[500]), 0.5f, 1e-3f);   // sustained
    EXPECT_NEAR(std::abs(s[900]), 0.25f, 1e-3f);  // half way through the release
}

TEST_F(AudioClips, NoiseIsTheSameForTheSameSeed) {
    const char* noise =
        R"({"type": "SynthClip", "waveform": "Noise", "seed": %d, "notes": [{"duration": 0.05}]})";
    char buf[200];
    // Files 0 and 1 share seed 5 and file 2 has seed 6. Separate files make the first two separate
    // assets, so their equality comes from the seed and not from loading one clip twice.
    for (int i = 0; i < 3; ++i) {
        std::snprintf(buf, sizeof buf, noise, i < 2 ? 5 : 6);
        WriteAsset("Sounds/noise" + std::to_string(i) + ".json", buf);
    }
    auto& assets = app->Assets();
    const auto& a = assets.Load<AudioClip>("Sounds/noise0")->Samples();
    EXPECT_EQ(a, assets.Load<AudioClip>("Sounds/noise1")->Samples());
    EXPECT_NE(a, assets.Load<AudioClip>("Sounds/noise2")->Samples());
    float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
    // Equal silent clips would pass the comparison above, so the noise must also swing well to
    // both sides of zero.
    EXPECT_LT(lo, -0.5f);
    EXPECT_GT(hi, 0.5f);
}

TEST_F(AudioClips, ImpossibleOrBoundlessClipsAreLoadErrors) {
    struct Case {
        const char* file;
        std::string text;
        const char* where;
    } cases[] = {
        {"Sounds/bad.json", R"({"type": "SynthClip", "notes": [{"duration": 0.1}, {"duration": -1}]})",
         "Sounds/bad.json: /notes/1/duration"},
        // Hours of sound would be gigabytes of samples.
        {"Sounds/long.json", R"({"type": "SynthClip", "notes": [{"duration": 100000}]})",
         "Sounds/long.json: /notes: the notes last"},
        {"Sounds/many.json", R"({"type": "SynthClip", "notes": [{"duration": 400}, {"duration": 400}]})",
         "Sounds/many.json: /notes: the notes last"},
        {"Sounds/fast.wav", Wav({.rate = 1000000000}, {0, 1, 2}),
         "Sounds/fast.wav: the sample rate 1000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteAsset(c.file, c.text);
        const std::string error = LoadErrorOf([&] { app->Assets().Load(c.file); });
        // The expected text starts with the file and the JSON path of the fault. A negative
        // duration is blamed on its own note, counted from 0, while too great a length is blamed
        // on the whole list, since it is the sum that counts.
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

// Each clip is bounded, and so are all of them together: a handful of clips at the bound of one
// must not take gigabytes. The clip past the total is refused before its samples are made.
TEST_F(AudioClips, AllClipsTogetherStayUnderTheirOwnBound) {
    // The total is shared by the whole process, so the test compares with its starting value
    // instead of assuming zero.
    const size_t before = AudioClip::TotalSamples();
    // 590 s of silence at 48 kHz: 28.3 million samples, under the bound of one clip.
    const std::string quiet = R"({"type": "SynthClip", "sampleRate": 48000, "notes": [{"duration": 590}]})";
    int loaded = 0;
    std::string refusal;
    for (int i = 0; i < 8 && refusal.empty(); ++i) {
        const std::string file = "Sounds/quiet" + std::to_string(i) + ".json";
        WriteAsset(file, quiet);
        try {
            app->Assets().Load(file);
            ++loaded;
        } catch (const LoadError& e) {
            refusal = e.what();
        }
    }
    // Four clips make 113,280,000 samples; a fifth would make 141,600,000, over the limit of
    // 134,217,728.
    EXPECT_EQ(loaded, 4);
    EXPECT_NE(
        refusal.find("Sounds/quiet4.json: /notes: with the notes' 28320000 samples, more than the 134217728 "
                     "samples all sounds may hold together"),
        std::string::npos)
        << refusal;
    EXPECT_LE(AudioClip::TotalSamples(), AudioClip::kMaxTotalSamples);
    app.reset();  // the clips go with their application, and so does their share
    EXPECT_EQ(AudioClip::TotalSamples(), before);
}

TEST(RecordingDevice, KeepsARecentHistoryAndCountsEverything) {
    RecordingAudioDevice device;
    for (uint64_t id = 1; id <= 20000; ++id) {
        VoiceRecord r;
        r.id = id;
        device.VoiceStarted(r);
        device.VoiceEnded(id, 0.5, false);
    }
    EXPECT_EQ(device.VoicesStarted(), 20000u);
    EXPECT_GE(device.Voices().size(), RecordingAudioDevice::kKeptVoices);
    // The history may grow to twice the kept number before old records go, so its size is checked
    // as a range. The count of started voices is unaffected by that trimming.
    EXPECT_LE(device.Voices().size(), 2 * RecordingAudioDevice::kKeptVoices);
    EXPECT_EQ(device.Voices().back().id, 20000u);
    EXPECT_TRUE(device.Voices().back().ended);
    // Consecutive ids show that records are dropped from the oldest end, without gaps.
    for (size_t i = 1; i < device.Voices().size(); ++i)
        EXPECT_EQ(device.Voices()[i].id, device.Voices()[i - 1].id + 1);
}

}  // namespace
}  // namespace Engine::Testing
