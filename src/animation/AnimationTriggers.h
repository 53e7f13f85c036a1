#pragma once
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/routine/Routine.h"
#include "src/animation/DAnimation.h"
#include "src/core/GameStateMachineUser.h"

namespace _3rd::Zub_Scripts::Gameplay {

// Plays lists of tween animations when the game runs, is won, is lost or finishes.
class PlayDAnimationOnGameState : public Zub::Core::GameStateMachineUser {
public:
    std::vector<Engine::Ref<Zub::Animations::DAnimation>> _onRunning;
    std::vector<Engine::Ref<Zub::Animations::DAnimation>> _onWin;
    std::vector<Engine::Ref<Zub::Animations::DAnimation>> _onLose;
    std::vector<Engine::Ref<Zub::Animations::DAnimation>> _onGameFinish;

    void OnGameRun() override;
    void OnGameWin() override;
    void OnGameLose() override;
    void OnGameFinish() override;
};

}  // namespace _3rd::Zub_Scripts::Gameplay

namespace Zub {

// Plays a random clip of the moment's list on its object's clip player, `_delay` seconds later,
// cross-fading over `_blend` seconds.
class PlayAnimationClipOnGameState : public Core::GameStateMachineUser {
public:
    float _delay = 0;
    float _blend = 0.3f;
    std::vector<Engine::Ref<Engine::AnimationClip>> _onStart;
    std::vector<Engine::Ref<Engine::AnimationClip>> _onRunning;
    std::vector<Engine::Ref<Engine::AnimationClip>> _onWin;
    std::vector<Engine::Ref<Engine::AnimationClip>> _onLose;
    std::vector<Engine::Ref<Engine::AnimationClip>> _onGameFinish;

    void Awake() override;
    void Start() override;
    void OnGameRun() override { PlayFrom(_onRunning); }
    void OnGameWin() override { PlayFrom(_onWin); }
    void OnGameLose() override { PlayFrom(_onLose); }
    void OnGameFinish() override { PlayFrom(_onGameFinish); }

private:
    void PlayFrom(const std::vector<Engine::Ref<Engine::AnimationClip>>& clips);
    Engine::Routine PlayLater(std::vector<Engine::Ref<Engine::AnimationClip>> clips);
    Engine::Ref<Engine::ClipPlayer> _player;
};

}  // namespace Zub
