/*
 * Checks playback through sources and the mixer: volume, pitch, looping, pausing, one-shots and
 * the choice of output device. Most tests make clips of constant value, play them, run the
 * application for a set time and then read what the recorder noted about each voice, or the mixed
 * output itself. Voices run on unscaled time, so positions and ends follow from the amounts run
 * before and after each call. Ends are allowed two output samples of error.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

// Frames of 1/64 s, which add up exactly, against a recorder mixing at 48 kHz.
constexpr float kDt = 1.0f / 64;
constexpr double kSample = 1.0 / 48000;

class Audio : public EngineTest {
protected:
    AudioEngine& Mixer() { return app->Get<AudioEngine>(); }
    // Valid only while the mixer records: Recorder() is null when a real sound device was opened,
    // as the device test below shows.
    RecordingAudioDevice& Recorder() { return *Mixer().Recorder(); }
    // A clip holding one value (or left and right values) for `seconds`.
    AudioClip* Tone(const std::string& name, float seconds, int rate = 48000, float value = 0.5f,
                    int channels = 1, float right = 0) {
        // A constant value makes the level in the output independent of the position read. Stereo
        // samples are interleaved, left then right.
        std::vector<float> samples;
        for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
            samples.push_back(value);
            if (channels == 2) samples.push_back(right);
        }
        return static_cast<AudioClip*>(
            app->Assets().Add("gen/" + name, AudioClip::Create(name, std::move(samples), channels, rate)));
    }
    // Each call makes a new object, so sources never share one. Giving the source its clip does
    // not start it; the tests call Play themselves.
    AudioSource* Source(AudioClip* clip = nullptr) {
        auto* s = Make("Speaker")->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
    void Run(float seconds) { app->RunFor(seconds, kDt); }
};

TEST_F(Audio, OneShotsOverlapThePlayingClipAndAreRecorded) {
    AudioClip* music = Tone("music", 1);
    AudioClip* hit = Tone("hit", 0.5f);
    AudioSource* source = Source(music);
    source->SetVolume(0.8f);
    // At half speed, 0.25 s of running moves the game clock by 0.125 s, which separates the two
    // start times in each record.
    app->SetTimeScale(0.5f);
    source->Play();
    Run(0.25f);
    source->PlayOneShot(hit, 0.5f);
    Run(0.0625f);
    source->PlayOneShot(hit);
    Run(0.1875f);
    // By now 0.5 s have run: the music is half way, and both 0.5 s hits, started at 0.25 and
    // 0.3125, still sound.
    EXPECT_EQ(Mixer().VoiceCount(), 3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 1e-4f);

    Run(0.6f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Mixer().VoiceCount(), 0);
    const auto& v = Recorder().Voices();
    ASSERT_EQ(v.size(), 3u);
    struct Expected {
        AudioClip* clip;
        bool oneShot;
        float volume;
        double start, gameStart, end;
    };
    // The time scale slows the game clock, not the sounds.
    const Expected expected[] = {{music, false, 0.8f, 0, 0, 1},
                                 {hit, true, 0.4f, 0.25, 0.125, 0.75},
                                 {hit, true, 0.8f, 0.3125, 0.15625, 0.8125}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].clip.Get(), expected[i].clip);
        EXPECT_EQ(v[i].source.Get(), source);
        EXPECT_EQ(v[i].oneShot, expected[i].oneShot);
        EXPECT_FLOAT_EQ(v[i].volume, expected[i].volume);
        EXPECT_FLOAT_EQ(v[i].pitch, 1);
        EXPECT_DOUBLE_EQ(v[i].startUnscaledTime, expected[i].start);
        EXPECT_DOUBLE_EQ(v[i].startTime, expected[i].gameStart);
        EXPECT_TRUE(v[i].ended);
        EXPECT_FALSE(v[i].stopped);
        EXPECT_NEAR(v[i].endUnscaledTime, expected[i].end, 2 * kSample);
    }
    EXPECT_EQ(Recorder().VoicesOf(*hit).size(), 2u);
}

TEST_F(Audio, PitchSetsThePlayedLength) {
    struct Case {
        float pitch;
        int rate;
        double seconds;
    };
    // The played time is the clip's length divided by the pitch. The sample rate must not change
    // it: one second at 22050 Hz still takes one second.
    const std::vector<Case> cases = {
        {1, 48000, 1}, {2, 48000, 0.5}, {0.5f, 48000, 2}, {1, 22050, 1}, {2, 44100, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.rate << " Hz");
        AudioClip* clip = Tone("tone" + std::to_string(c.rate), 1, c.rate);
        AudioSource* s = Source(clip);
        s->SetPitch(c.pitch);
        Recorder().Clear();
        s->Play();
        // The extra 0.1 s lets the voice end, so that its played length is final.
        Run(static_cast<float>(c.seconds) + 0.1f);
        ASSERT_EQ(Recorder().Voices().size(), 1u);
        const VoiceRecord& r = Recorder().Voices()[0];
        EXPECT_FLOAT_EQ(r.pitch, c.pitch);
        EXPECT_NEAR(r.PlayedSeconds(), c.seconds, 2 * kSample);
    }
}

TEST_F(Audio, MixIsScaledSummedClampedAndResampled) {
    // Output is kept from time 0, so that a time in seconds maps straight to an index.
    Recorder().KeepOutput(true);
    auto At = [&](double seconds, int channel) {
        // The output is interleaved stereo at 48 kHz, so the frame number is doubled before the
        // channel is added. The checked at() throws if that time has not been mixed yet.
        return Recorder().Output().at(2 * static_cast<size_t>(seconds * 48000) + channel);
    };

    AudioSource* quiet = Source(Tone("quiet", 1, 48000, 0.5f));
    quiet->SetVolume(0.5f);
    quiet->Play();
    Run(0.25f);
    EXPECT_FLOAT_EQ(At(0.1, 0), 0.25f);
    EXPECT_FLOAT_EQ(At(0.1, 1), 0.25f);  // mono reaches both sides

    Source(Tone("loud", 1, 48000, 0.9f))->Play();
    Run(0.25f);
    EXPECT_FLOAT_EQ(At(0.4, 0), 1.0f);  // 0.25 + 0.9 clamps

    Mixer().SetMasterVolume(0.5f);
    Run(0.25f);
    // Half of the unclamped sum, 1.15 * 0.5. Clamping before the master volume would give 0.5.
    EXPECT_FLOAT_EQ(At(0.6, 0), 0.575f);
    Mixer().SetMasterVolume(1);
    quiet->Stop();
    Run(0.5f);  // both done

    // Stereo keeps its sides; a 24 kHz ramp is read at half speed with the midpoints filled in.
    Source(Tone("wide", 0.1f, 48000, 0.2f, 2, -0.6f))->Play();
    Run(0.05f);
    EXPECT_FLOAT_EQ(At(1.27, 0), 0.2f);
    EXPECT_FLOAT_EQ(At(1.27, 1), -0.6f);
    Run(0.1f);
    std::vector<float> ramp = {0, 0.5f, 1, 0.5f};
    auto* rampClip =
        static_cast<AudioClip*>(app->Assets().Add("gen/ramp", AudioClip::Create("ramp", ramp, 1, 24000)));
    // Two values per frame, so half the size is the frame at which the ramp will start.
    size_t before = Recorder().Output().size() / 2;
    Source(rampClip)->Play();
    Run(kDt);
    const auto& out = Recorder().Output();
    // The last sample has no successor to blend with, so 0.5 is held for its half step, and then
    // the voice is silent.
    std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.5f, 0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[2 * (before + i)], expected[i]) << i;
}

TEST_F(Audio, PauseHoldsStopEndsAndLoopingNeverEnds) {
    AudioSource* s = Source(Tone("clip", 0.5f));
    s->Play();
    Run(0.25f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    Run(1);
    EXPECT_NEAR(s->Time(), 0.25f, 1e-4f);
    s->UnPause();
    Run(0.5f);
    const VoiceRecord& paused = Recorder().Voices().back();
    // 0.25 s played, 1 s paused and 0.25 s for the rest of the clip make 1.5 s.
    EXPECT_NEAR(paused.endUnscaledTime, 1.5, 2 * kSample);
    EXPECT_FALSE(paused.stopped);

    s->SetLoop(true);
    s->Play();
    Run(1.1f);
    EXPECT_TRUE(s->IsPlaying());
    // After 1.1 s the 0.5 s clip has wrapped twice; the time is the position within the current
    // pass.
    EXPECT_LT(s->Time(), 0.5f);
    EXPECT_FALSE(Recorder().Voices().back().ended);
    EXPECT_TRUE(Recorder().Voices().back().loop);
    // No frame runs between this reading and Stop, so the recorded end must match it exactly.
    double stopAt = app->UnscaledTime();
    s->Stop();
    EXPECT_TRUE(Recorder().Voices().back().stopped);
    EXPECT_DOUBLE_EQ(Recorder().Voices().back().endUnscaledTime, stopAt);

    // Playing again restarts, ending the previous voice.
    s->SetLoop(false);
    s->Play();
    Run(0.125f);
    s->Play();
    // The newest record belongs to the restart, so the voice it cut off is the one before it.
    EXPECT_TRUE(Recorder().Voices()[Recorder().Voices().size() - 2].stopped);
    EXPECT_NEAR(s->Time(), 0, 1e-6f);
}

TEST_F(Audio, PlayOnAwakeStartsWithTheObjectAndDisablingStopsEverything) {
    AudioClip* clip = Tone("hum", 2);
    SceneObject* o = Make("Radio");
    // Made inactive before the source is added, so that the source cannot start until the object
    // is activated below.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();  // not active yet: nothing
    EXPECT_TRUE(Recorder().Voices().empty());
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    s->PlayOneShot(clip);
    Run(0.25f);
    o->SetActive(false);
    EXPECT_EQ(Mixer().VoiceCount(), 0);
    // Covers the one-shot as well as the main voice: disabling cuts both off long before the 2 s
    // clip ends.
    for (const auto& v : Recorder().Voices()) EXPECT_TRUE(v.stopped);

    s->SetPlayOnAwake(false);
    o->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(Audio, SoundsWithoutASourceAndGlobalPause) {
    AudioClip* click = Tone("click", 0.25f);
    // Without a source, the returned id is the handle for asking about the voice.
    uint64_t id = Mixer().PlayClip(*click, 0.5f);
    Mixer().SetPaused(true);
    Run(1);
    EXPECT_TRUE(Mixer().IsPlaying(id));
    Mixer().SetPaused(false);
    Run(0.5f);
    EXPECT_FALSE(Mixer().IsPlaying(id));
    EXPECT_FALSE(Recorder().Voices()[0].source);
    // The global pause holds the voice for 1 s before any of it is heard, so its 0.25 s end at
    // 1.25.
    EXPECT_NEAR(Recorder().Voices()[0].endUnscaledTime, 1.25, 2 * kSample);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

// Windowed runs open the sound card (SDL's silent "dummy" driver here) and fall back to recording,
// with one message, when it cannot be opened.
TEST(AudioDeviceChoice, WindowedRunsUseTheSoundCardOrRecordWhenThereIsNone) {
    struct Case {
        const char* driver;
        bool recording;
    };
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the string getenv returned. Afterwards the old pointer
    // only tells whether the variable was set.
    std::string restore = saved ? saved : "";
    for (const Case& c : {Case{"dummy", false}, Case{"no-such-driver", true}}) {
        SCOPED_TRACE(c.driver);
        // The variable must be set before the application is built, because the device is chosen
        // from it.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        ApplicationOptions o;
        o.headless = false;
        o.inMemoryStores = true;
        testing::internal::CaptureStderr();
        {
            Application app(o);
            auto& mixer = app.Get<AudioEngine>();
            EXPECT_EQ(mixer.Recorder() != nullptr, c.recording);
            std::vector<float> tone(4800, 0.5f);
            auto* clip = static_cast<AudioClip*>(
                app.Assets().Add("gen/tone", AudioClip::Create("tone", tone, 1, 48000)));
            uint64_t id = mixer.PlayClip(*clip);
            // The tone lasts 4800 / 48000 = 0.1 s, so 0.2 s is enough for it to finish with either
            // kind of device.
            app.RunFor(0.2f, 1.0f / 60);
            EXPECT_FALSE(mixer.IsPlaying(id));
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("audio: no sound device") != std::string::npos, c.recording) << err;
    }
    // Puts the environment back for later tests in the process; a variable that was unset is
    // removed, not left empty.
    if (saved)
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A source played while another application is current sounds in its own scene's mixer, and
// keeps doing so once the other application is gone.
TEST_F(Audio, ASourcePlayedWhileAnotherApplicationRunsSoundsInItsOwnMixer) {
    AudioClip* music = Tone("music", 1);
    AudioClip* hit = Tone("hit", 0.25f);
    // Built after the fixture's application, so this one is current when the source is made and
    // played.
    OtherApplication other;
    AudioSource* source = Source(music);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Mixer().VoiceCount(), 1);
    EXPECT_EQ(other.App().Get<AudioEngine>().VoiceCount(), 0);
    other.End();
    source->PlayOneShot(hit);
    // Shorter than the 0.25 s hit, so both voices still count.
    Run(0.125f);
    EXPECT_EQ(Mixer().VoiceCount(), 2);
    source->Stop();
    Run(0.0625f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Recorder().Voices().size(), 2u);
}

}  // namespace
}  // namespace Engine::Testing
