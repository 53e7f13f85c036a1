#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vector.h"
#include "src/core/GameStateMachineUser.h"
#include "src/effects/SoundPresetPlayer.h"

namespace Zub {

// Plays its object's sound preset player when play starts (the running state, whatever its
// name says).
class PlaySoundOnWin : public Core::GameStateMachineUser {
public:
    Engine::Ref<SoundPresetPlayer> _soundPlayer;

    void Awake() override;
    void OnGameRun() override;
};

// A lose jingle after a random real-time delay, so that pausing the game does not hold it.
class PlaySoundOnLose : public Core::GameStateMachineUser {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> _clips;
    Engine::Vector2 _delay{0, 0};

    void OnGameLose() override;
};

// One clip per result, played at once on the source of its object.
class PlayWinAudioOnWin : public Core::GameStateMachineUser {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> _winClips;
    std::vector<Engine::Ref<Engine::AudioClip>> _drawClips;
    std::vector<Engine::Ref<Engine::AudioClip>> _loseClips;

    void OnGameWin() override;
    void OnGameDraw() override;
    void OnGameLose() override;

private:
    void PlayFrom(const std::vector<Engine::Ref<Engine::AudioClip>>& clips);
};

// Starts the feedback player of its object when P goes down; a quick way to try a feedback.
class PlayFeedbackOnKey : public Core::SmartScript {
public:
    void Update() override;
};

}  // namespace Zub
