/*
 * Stores sounds as interleaved float samples and keeps one running total of the samples held by
 * all clips. Samples arrive either at once through SetData or as a promise, a function that
 * MakeSamples runs later; both check the format and the shared bound before changing the clip. WAV
 * bytes are parsed and converted to floats, then handed to SetData like any others. A static
 * initialiser registers the WAV loader with the asset database.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/data/Register.h"

namespace Engine {

namespace {
// Sum of count_ over the living clips. Promised samples count from the moment of the promise,
// before they exist.
std::atomic<size_t> g_totalSamples{0};

std::string TotalBoundText() {
    return "more than the " + std::to_string(AudioClip::kMaxTotalSamples) +
           " samples all sounds may hold together";
}
}  // namespace

AudioClip::~AudioClip() { g_totalSamples -= count_; }

size_t AudioClip::TotalSamples() { return g_totalSamples.load(); }

// This clip's own samples are left out because the new ones replace them: with a bound of 100, a
// total of 90 and 30 held here, up to 40 fit. Testing samples against the bound first keeps the
// unsigned subtraction from wrapping.
bool AudioClip::HasRoomFor(size_t samples) const {
    const size_t others = g_totalSamples.load() - count_;
    return samples <= kMaxTotalSamples && others <= kMaxTotalSamples - samples;
}

// Adds the new count before taking off the old, so another thread reading in between sees too high
// a total, not too low a one.
void AudioClip::Count(size_t samples) {
    g_totalSamples += samples;
    g_totalSamples -= count_;
    count_ = samples;
}

// Fixes length and format now and leaves the samples to make. All checks come before the first
// change, so a throw leaves the clip as it was. A count of 0 is accepted.
void AudioClip::Promise(size_t samples, int channels, int frequency,
                        std::function<std::vector<float>()> make) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("audio clips are mono or stereo");
    if (frequency <= 0) throw std::invalid_argument("an audio clip needs a positive frequency");
    if (samples % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("the sample count does not fit the channel count");
    if (!HasRoomFor(samples))
        throw LoadError(Name() + ": with this sound's " + std::to_string(samples) + " samples, " +
                        TotalBoundText());
    Count(samples);
    samples_.clear();
    // Clearing alone would keep the old buffer's capacity.
    samples_.shrink_to_fit();
    make_ = std::move(make);
    channels_ = channels;
    frequency_ = frequency;
}

// Needs a pending promise, since calling an empty function throws. If make_ itself throws, the
// promise stays and can be run again.
void AudioClip::MakeSamples() const {
    std::vector<float> made = make_();
    make_ = nullptr;
    // Holds the result to the promised length, which is what was counted: 900 samples made for
    // 1000 promised gain 100 zeros, and extra ones are cut.
    made.resize(count_);
    samples_ = std::move(made);
}

void AudioClip::SetData(std::vector<float> interleaved, int channels, int frequency) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("audio clips are mono or stereo");
    if (frequency <= 0) throw std::invalid_argument("an audio clip needs a positive frequency");
    if (interleaved.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("the sample count does not fit the channel count");
    if (!HasRoomFor(interleaved.size()))
        throw LoadError(Name() + ": with this sound's " + std::to_string(interleaved.size()) + " samples, " +
                        TotalBoundText());
    Count(interleaved.size());
    // Drops an earlier promise, which could otherwise still be run and replace these samples.
    make_ = nullptr;
    samples_ = std::move(interleaved);
    channels_ = channels;
    frequency_ = frequency;
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->SetData(std::move(interleaved), channels, frequency);
    return clip;
}

namespace {

// WAV numbers are little-endian; building them from bytes works for any host byte order and
// alignment. Bytes 44 AC 00 00 give 0xAC44, or 44100. The top byte is made unsigned before the
// shift so that it does not land in an int's sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& bytes, const std::string& name) {
    // Always throws, so the code after each check can rely on it having passed.
    auto fail = [&](const std::string& what) -> void { throw LoadError(name + ": " + what); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        fail("not a RIFF/WAVE file");
    const uint8_t* fmt = nullptr;
    const uint8_t* data = nullptr;
    size_t fmtSize = 0, dataSize = 0;
    size_t pos = 12;
    // Walks the chunks, each a 4-byte tag and a 4-byte size followed by its content. Unknown
    // chunks are skipped, format and data may come in either order, and a repeated chunk replaces
    // the earlier one.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = U32(chunk + 4);
        size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available) fail("the format chunk is cut short");
            fmt = chunk + 8;
            fmtSize = size;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Some writers leave the size unset while streaming; take what is there.
            data = chunk + 8;
            dataSize = std::min(size, available);
        }
        // Chunks are padded to an even length: one of size 5 takes 8 + 5 + 1 = 14 bytes. A size
        // running past the end simply ends the loop.
        pos += 8 + size + (size & 1);
    }
    // The fields read below reach up to byte 15 of the chunk.
    if (!fmt || fmtSize < 16) fail("no format chunk");
    if (!data) fail("no data chunk");
    uint16_t format = U16(fmt);
    int channels = U16(fmt + 2);
    int rate = static_cast<int>(U32(fmt + 4));
    int bits = U16(fmt + 14);
    if (format == kFormatExtensible) {
        if (fmtSize < 26) fail("the extended format chunk is cut short");
        format = U16(fmt + 24);  // first two bytes of the sub-format identifier
    }
    if (format != kFormatPcm && format != kFormatFloat)
        fail("only PCM and floating-point WAV files can be read");
    if (channels != 1 && channels != 2)
        fail("only mono and stereo sounds can be read (this one has " + std::to_string(channels) +
             " channels)");
    // Also catches stored rates of 2^31 and above, which turn negative in the cast to int.
    if (rate <= 0) fail("the sample rate is not set");
    if (rate > 384000) fail("the sample rate " + std::to_string(rate) + " is above 384000");
    bool isFloat = format == kFormatFloat;
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        fail(std::to_string(bits) + "-bit " + (isFloat ? "floating-point" : "PCM") +
             " samples are not supported");
    // Rounds down to whole frames, as SetData requires: 1003 bytes of 16-bit stereo give 501
    // samples, 250 frames, and so a count of 500.
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    const size_t count =
        dataSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    if (count > kMaxSamples || static_cast<double>(count / channels) / rate > kMaxSeconds)
        fail("the sound has " + std::to_string(count) + " samples, more than the " +
             std::to_string(kMaxSamples) + " (or " + std::to_string(static_cast<int>(kMaxSeconds)) +
             " s) a clip may have");
    // A temporary clip holds no samples, so this compares against the full total. Like the limit
    // above, it is checked before the buffer is allocated.
    if (!AudioClip().HasRoomFor(count))
        fail("with this sound's " + std::to_string(count) + " samples, " + TotalBoundText());
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data + i * bytesPerSample;
        float v = 0;
        if (isFloat) {
            if (bits == 32) {
                // Copies the bit pattern; the value is not clamped, so floats beyond -1 to 1 pass
                // through.
                uint32_t u = U32(s);
                std::memcpy(&v, &u, 4);
            } else {
                uint64_t u = U32(s) | (uint64_t(U32(s + 4)) << 32);
                double d;
                std::memcpy(&d, &u, 8);
                v = static_cast<float>(d);
            }
        } else if (bits == 8) {
            // 0 becomes -1, 128 becomes 0 and 255 about 0.992.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(s)) / 32768.0f;
        } else if (bits == 24) {
            // Puts the three bytes at the top of the word and shifts back down, which extends the
            // sign: FF FF FF becomes 0xFFFFFF00 and then -1, where a plain assembly would give
            // 16777215.
            int32_t x = static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (uint32_t(s[2]) << 24)) >> 8;
            v = static_cast<float>(x) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(s))) / 2147483648.0);
        }
        samples[i] = v;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->SetData(std::move(samples), channels, rate);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(name + ": cannot be opened");
    // An empty file gives no bytes and is then rejected as not being RIFF/WAVE.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(bytes, name);
}

namespace {
// The constant exists only for its initialiser, which registers the loader during static
// initialisation.
[[maybe_unused]] const bool kWavLoader = [] {
    AssetDatabase::RegisterLoader(".wav", [](const std::filesystem::path& file, const std::string& name) {
        return std::unique_ptr<Object>(AudioClip::LoadWav(file, name).release());
    });
    return true;
}();
}  // namespace

ENGINE_REGISTER_TYPE(Engine::AudioClip, Engine::Asset);

}  // namespace Engine
