/*
 * Turns game state callbacks, and one key, into sounds and feedbacks on the same object. The
 * result listeners choose a random clip, put it on the object's audio source and play it, either
 * at once or after a delay. The listener for the running state leaves the choice to its
 * SoundPresetPlayer instead.
 */
#include "src/effects/SoundListeners.h"

#include <span>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/platform/FeedbackPlayer.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

using Utilities::EnumerableSugar;

namespace {
// Throws rather than returning null, so the callers can use the reference without a check; an
// object without a source fails at the moment of the result, not at load.
Engine::AudioSource& OwnSource(const Core::SmartScript& script) {
    if (Engine::AudioSource* s = script.Get<Engine::AudioSource>()) return *s;
    throw std::logic_error("no audio source on " + script.GameObject().Name());
}
}  // namespace

void PlaySoundOnWin::Awake() { _soundPlayer = Get<SoundPresetPlayer>(); }

void PlaySoundOnWin::OnGameRun() {
    if (SoundPresetPlayer* player = _soundPlayer.Get()) player->Play();
}

void PlaySoundOnLose::OnGameLose() {
    Engine::AudioSource& source = OwnSource(*this);
    // With no clips listed, the source keeps the clip it already has and plays that.
    if (!EnumerableSugar::IsNullOrEmpty(_clips))
        source.SetClip(EnumerableSugar::GetRandomElement(std::span(_clips)).Get());
    // The delayed call captures the source, not this component, so the sound still comes if the
    // component is removed during the delay and is dropped if the source is gone.
    Engine::Ref<Engine::AudioSource> played = &source;
    Utilities::GameplaySugar::AfterCall(Utilities::DMath::RandomFloat(_delay), [played] {
        if (Engine::AudioSource* s = played.Get()) s->Play();
    });
}

// Shared by the three results. An empty list does not mean silence: the source then plays its
// present clip, which may be the one left by an earlier result.
void PlayWinAudioOnWin::PlayFrom(const std::vector<Engine::Ref<Engine::AudioClip>>& clips) {
    Engine::AudioSource& source = OwnSource(*this);
    if (!EnumerableSugar::IsNullOrEmpty(clips))
        source.SetClip(EnumerableSugar::GetRandomElement(std::span(clips)).Get());
    source.Play();
}

void PlayWinAudioOnWin::OnGameWin() { PlayFrom(_winClips); }
void PlayWinAudioOnWin::OnGameDraw() { PlayFrom(_drawClips); }
void PlayWinAudioOnWin::OnGameLose() { PlayFrom(_loseClips); }

void PlayFeedbackOnKey::Update() {
    if (!Zub::Utilities::AppOf(*this).GetInput().GetKeyDown(Engine::KeyCode::P)) return;
    // Looked up at the key press, so an object without a feedback player just ignores the key.
    if (auto* player = Get<Engine::FeedbackPlayer>()) player->PlayFeedbacks();
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::PlaySoundOnWin, Zub::Core::GameStateMachineUser)
    .Field("_soundPlayer", &Zub::PlaySoundOnWin::_soundPlayer);
ENGINE_REGISTER_COMPONENT(Zub::PlaySoundOnLose, Zub::Core::GameStateMachineUser)
    .Field("_clips", &Zub::PlaySoundOnLose::_clips)
    .Field("_delay", &Zub::PlaySoundOnLose::_delay);
ENGINE_REGISTER_COMPONENT(Zub::PlayWinAudioOnWin, Zub::Core::GameStateMachineUser)
    .Field("_winClips", &Zub::PlayWinAudioOnWin::_winClips)
    .Field("_drawClips", &Zub::PlayWinAudioOnWin::_drawClips)
    .Field("_loseClips", &Zub::PlayWinAudioOnWin::_loseClips);
ENGINE_REGISTER_COMPONENT(Zub::PlayFeedbackOnKey, Zub::Core::SmartScript);
