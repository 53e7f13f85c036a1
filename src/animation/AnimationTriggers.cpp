/*
 * Turns moments of the game into animation in two components. The first hands the list for that
 * moment straight to PlayAll. The second sends each trigger through PlayFrom, which starts a
 * PlayLater routine that waits, draws one clip and plays it on the player cached in Awake.
 */
#include "src/animation/AnimationTriggers.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/GameplaySugar.h"

namespace _3rd::Zub_Scripts::Gameplay {

using Zub::Utilities::GameplaySugar;

void PlayDAnimationOnGameState::OnGameRun() { GameplaySugar::PlayAll(_onRunning); }
void PlayDAnimationOnGameState::OnGameWin() { GameplaySugar::PlayAll(_onWin); }
void PlayDAnimationOnGameState::OnGameLose() { GameplaySugar::PlayAll(_onLose); }
void PlayDAnimationOnGameState::OnGameFinish() { GameplaySugar::PlayAll(_onGameFinish); }

}  // namespace _3rd::Zub_Scripts::Gameplay

namespace Zub {

void PlayAnimationClipOnGameState::Awake() { _player = GetComponent<Engine::ClipPlayer>(); }

// Has a list of its own, because this trigger comes from the object's start and not from a change
// of game state.
void PlayAnimationClipOnGameState::Start() { PlayFrom(_onStart); }

void PlayAnimationClipOnGameState::PlayFrom(const std::vector<Engine::Ref<Engine::AnimationClip>>& clips) {
    // An empty list means nothing to play at this moment, and it must not reach GetRandomElement,
    // which needs something to choose from.
    if (clips.empty()) return;
    // Each trigger waits on its own, so two in quick succession both play.
    Engine::StartRoutine(*this, PlayLater(clips), Engine::RoutineStop::OnDestroy);
}

// Taken by value so that the coroutine frame owns its list during the wait; a reference would
// depend on the caller's list staying alive and unchanged.
Engine::Routine PlayAnimationClipOnGameState::PlayLater(
    std::vector<Engine::Ref<Engine::AnimationClip>> clips) {
    co_await Engine::Seconds(_delay);
    // Drawn after the wait, once for each trigger. The reference points into the routine's own
    // copy, so it stays valid for the call below.
    const auto& clip = Utilities::EnumerableSugar::GetRandomElement(clips);
    if (Engine::ClipPlayer* p = _player.Get()) p->Play(clip.Get(), _blend);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(_3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState,
                          Zub::Core::GameStateMachineUser)
    .Field("_onRunning", &_3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState::_onRunning)
    .Field("_onWin", &_3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState::_onWin)
    .Field("_onLose", &_3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState::_onLose)
    .Field("_onGameFinish", &_3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState::_onGameFinish);
ENGINE_REGISTER_COMPONENT(Zub::PlayAnimationClipOnGameState, Zub::Core::GameStateMachineUser)
    .Field("_delay", &Zub::PlayAnimationClipOnGameState::_delay)
    .Field("_blend", &Zub::PlayAnimationClipOnGameState::_blend)
    .Field("_onStart", &Zub::PlayAnimationClipOnGameState::_onStart)
    .Field("_onRunning", &Zub::PlayAnimationClipOnGameState::_onRunning)
    .Field("_onWin", &Zub::PlayAnimationClipOnGameState::_onWin)
    .Field("_onLose", &Zub::PlayAnimationClipOnGameState::_onLose)
    .Field("_onGameFinish", &Zub::PlayAnimationClipOnGameState::_onGameFinish);
