/*
 * Checks the components that choose and start sounds: the preset player, the listeners for game
 * results and the key-driven feedback player. Sounds are observed in two ways, as clip names
 * reported by the application and as voices kept by the audio recorder. Speakers are built
 * inactive, given their components and clips, then activated, after which game states are pushed
 * to trigger the listeners. Some tests call the set-up again midway to continue with an empty
 * sound list and a new scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/FeedbackPlayer.h"
#include "engine/platform/Vibration.h"
#include "src/core/GameStateMachine.h"
#include "src/effects/SoundListeners.h"
#include "src/effects/SoundPresetPlayer.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;

class SoundTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needed because the set-up also runs in the middle of tests, where names from the earlier
        // part would otherwise remain.
        sounds.clear();
        NewScene("Sounds");
        // The machine exists before a test creates its listeners.
        machine = Make("Game")->AddComponent<Core::GameStateMachine>();
        app->Reported.Subscribe([this](const std::string& kind, const nlohmann::json& f) {
            if (kind == "sound") sounds.push_back(f["clip"].get<std::string>());
        });
    }
    // 4800 mono samples at 48000 Hz make a clip of 0.1 s.
    AudioClip* Clip(const std::string& name) {
        return static_cast<AudioClip*>(app->Assets().Add(
            "gen/" + name, AudioClip::Create(name, std::vector<float>(4800, 0.1f), 1, 48000)));
    }
    // Pitch and volume are ranges, with x as the lowest and y as the highest value; equal ends fix
    // the value.
    SoundPreset* Preset(std::vector<Ref<AudioClip>> clips, Engine::Vector2 pitch, Engine::Vector2 volume) {
        auto p = std::make_unique<SoundPreset>();
        p->clips = std::move(clips);
        p->pitch = pitch;
        p->volume = volume;
        return static_cast<SoundPreset*>(
            app->Assets().Add("gen/preset" + std::to_string(presets++), std::move(p)));
    }
    // An inactive object with a silent source, so the caller can add components before they wake.
    Engine::SceneObject* Speaker(AudioClip* clip = nullptr, bool playOnAwake = false) {
        Engine::SceneObject* o = Make("Speaker");
        o->SetActive(false);
        auto* s = o->AddComponent<AudioSource>();
        s->SetPlayOnAwake(playOnAwake);
        s->SetClip(clip);
        return o;
    }
    // The pointers reach into the recorder's own entries, so callers use them at once and ask
    // again after further plays.
    std::vector<const Engine::VoiceRecord*> Played() {
        std::vector<const Engine::VoiceRecord*> out;
        for (const auto& v : app->Get<Engine::AudioEngine>().Recorder()->Voices()) out.push_back(&v);
        return out;
    }
    template <class S>
    void Push() {
        machine->Push(std::make_shared<S>());
    }

    Core::GameStateMachine* machine = nullptr;
    std::vector<std::string> sounds;
    int presets = 0;
};

TEST_F(SoundTest, APresetPlayerDrawsClipPitchAndVolumeFromItsPresetForEachPlay) {
    AudioClip* a = Clip("a");
    AudioClip* b = Clip("b");
    Engine::SceneObject* o = Speaker();
    auto* player = o->AddComponent<SoundPresetPlayer>();
    player->soundPresets = {Preset({a, b}, {0.8f, 1.2f}, {0.3f, 0.6f})};
    o->SetActive(true);
    Frame();
    auto* source = o->GetComponent<AudioSource>();
    EXPECT_TRUE(Played().empty());  // not marked to play on start
    std::set<std::string> heard;
    // If both clips are equally likely, the chance that 40 draws miss one of them is 2 * 0.5^40,
    // about 2 in 10^12, so the check on both names is stable.
    for (int i = 0; i < 40; ++i) {
        player->Play();
        EXPECT_GE(source->Pitch(), 0.8f);
        EXPECT_LE(source->Pitch(), 1.2f);
        EXPECT_GE(source->Volume(), 0.3f);
        EXPECT_LE(source->Volume(), 0.6f);
        heard.insert(source->Clip()->Name());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(Played().size(), 40u);
    EXPECT_EQ(sounds.size(), 40u);  // every sound played once reaches the trace
}

// The source is set to play "old" on waking, yet the preset has to replace it. Checking the last
// voice allows for an earlier one having been started with the old clip.
TEST_F(SoundTest, APlayOnStartSourcePlaysTheRandomisedClip) {
    AudioClip* old = Clip("old");
    AudioClip* fresh = Clip("fresh");
    Engine::SceneObject* o = Speaker(old, true);
    o->AddComponent<SoundPresetPlayer>()->soundPresets = {Preset({fresh}, {1, 1}, {1, 1})};
    o->SetActive(true);
    Frame();
    ASSERT_FALSE(Played().empty());
    EXPECT_EQ(Played().back()->clipName, "fresh");
    EXPECT_TRUE(o->GetComponent<AudioSource>()->IsPlaying());
}

// The first clip entry decides: as it is empty, the preset is ignored as a whole, including its
// second clip, its pitch of 2 and its volume of 0.1.
TEST_F(SoundTest, APresetWithoutAFirstClipLeavesTheSourceAsItWas) {
    AudioClip* old = Clip("old");
    Engine::SceneObject* o = Speaker(old);
    auto* player = o->AddComponent<SoundPresetPlayer>();
    player->soundPresets = {Preset({Ref<AudioClip>(), Clip("unused")}, {2, 2}, {0.1f, 0.1f})};
    o->SetActive(true);
    auto* source = o->GetComponent<AudioSource>();
    // Set after activation, so that the values can be told apart from the preset's when Reinit
    // runs.
    source->SetPitch(1.1f);
    source->SetVolume(0.7f);
    player->Reinit();
    EXPECT_EQ(source->Clip(), old);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.1f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
}

// The error from the random pick passes through Play to the caller unchanged.
TEST_F(SoundTest, WithoutPresetsEveryPlayFailsWithTheRandomPicksError) {
    Engine::SceneObject* o = Speaker();
    auto* player = o->AddComponent<SoundPresetPlayer>();
    o->SetActive(true);
    try {
        player->Play();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty array!");
    }
}

TEST_F(SoundTest, TheStateListenersPlayTheirClips) {
    AudioClip* run = Clip("run");
    AudioClip* win = Clip("win");
    AudioClip* draw = Clip("draw");
    AudioClip* previous = Clip("previous");
    // The source's own clip differs from the run, win and draw clips, so a listener that falls
    // back to it would be noticed.
    Engine::SceneObject* o = Speaker(previous);
    o->AddComponent<SoundPresetPlayer>()->soundPresets = {Preset({run}, {1, 1}, {1, 1})};
    o->AddComponent<PlaySoundOnWin>();
    auto* results = o->AddComponent<PlayWinAudioOnWin>();
    results->_winClips = {win};
    results->_drawClips = {draw};
    o->SetActive(true);
    Frame();
    Push<Core::RunningState>();
    // Stopping here on a mismatch also guarantees that the list is not empty when back() is read
    // below.
    ASSERT_EQ(sounds, (std::vector<std::string>{"run"}));  // the running state, not the win
    Push<Core::WinState>();
    EXPECT_EQ(sounds.back(), "win");

    // A result without clips plays the source's clip as it is.
    SetUp();
    Engine::SceneObject* p = Speaker(Clip("previous"));
    p->AddComponent<PlayWinAudioOnWin>();
    p->SetActive(true);
    Push<Core::RunningState>();
    Push<Core::LoseState>();
    // The single entry shows that the running state played nothing here and the loss played the
    // source's own clip once.
    EXPECT_EQ(sounds, (std::vector<std::string>{"previous"}));
}

TEST_F(SoundTest, TheLoseClipWaitsItsRandomDelayInRealTimeAlsoWhenPaused) {
    // The delay is random, so several runs sample the range.
    for (int run = 0; run < 5; ++run) {
        SetUp();
        AudioClip* sad = Clip("sad");
        Engine::SceneObject* o = Speaker();
        auto* lose = o->AddComponent<PlaySoundOnLose>();
        lose->_clips = {sad};
        lose->_delay = {0.5f, 1.5f};
        o->SetActive(true);
        Push<Core::RunningState>();
        Push<Core::LoseState>();
        // Real time is noted at the loss, before the pause, because game time stands still from
        // then on.
        const double lostAt = app->UnscaledTime();
        app->SetTimeScale(0);
        app->RunFor(0.49f, 0.01f);
        EXPECT_TRUE(sounds.empty());
        // 0.49 s + 1.02 s = 1.51 s, just past the longest delay of 1.5 s. The upper bound of 1.52
        // s leaves room for the 10 ms frame steps.
        app->RunFor(1.02f, 0.01f);
        ASSERT_EQ(sounds.size(), 1u);
        const double at = Played().back()->startUnscaledTime - lostAt;
        EXPECT_GE(at, 0.5);
        EXPECT_LE(at, 1.52);
    }
}

TEST_F(SoundTest, AListenerWithoutASourceFailsNamingItsObject) {
    Engine::SceneObject* o = Make("Mute");
    o->AddComponent<PlayWinAudioOnWin>();
    auto* w = o->GetComponent<PlayWinAudioOnWin>();
    try {
        // Called directly instead of through a pushed state, so the exception reaches this test.
        w->OnGameWin();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Mute"), std::string::npos);
    }
}

TEST_F(SoundTest, PressingPStartsTheFeedbackPlayerOfItsObject) {
    Engine::SceneObject* o = Make("Feedback");
    auto* player = o->AddComponent<Engine::FeedbackPlayer>();
    player->vibrationDuration = 20;
    o->AddComponent<PlayFeedbackOnKey>();
    // A frame before the key press lets the components start.
    Frame();
    app->GetInput().KeyDown(Engine::KeyCode::P);
    // The key stays down for two frames but counts as one press, so the player runs once and
    // causes one vibration.
    Frame();
    Frame();
    app->GetInput().KeyUp(Engine::KeyCode::P);
    Frame();
    EXPECT_EQ(player->PlayCount(), 1);
    EXPECT_EQ(app->Get<Engine::Vibration>().Count(), 1);
}

}  // namespace
}  // namespace Zub::Testing
