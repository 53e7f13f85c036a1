#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "src/core/SceneInstance.h"
#include "src/core/_1_PushWinLoseState.h"
#include "src/match/MatchTimer.h"

class EnemyFightSystem;

// One match of up to three rounds: starts each round on a tap, scores pins and drawn rounds,
// announces them, and ends the level with a win, loss or draw once the match is decided.
class MatchSystem : public Engine::Behaviour {
public:
    static constexpr const char* kTapToContinue = "TAP TO CONTINUE";
    static constexpr float kRoundStartVolume = 0.15f;
    static constexpr float kMatchEndVolume = 0.3f;
    static constexpr float kMatchEndJingleGap = 0.3333f;

    // The first match created in the scene.
    static inline Zub::Core::SceneInstance<MatchSystem> instance;

    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<MatchTimer> matchTimer;
    int playerScore = 0;
    // Label fields name any component on the label's object (interface or scene text).
    Engine::Ref<Engine::Component> playerScoreText;
    int enemyScore = 0;
    Engine::Ref<Engine::Component> enemyScoreText;
    Engine::Ref<Engine::Component> tapToStart;
    Engine::Ref<Engine::SceneObject> shortWin;
    Engine::Ref<Engine::SceneObject> shortDraw;
    Engine::Ref<Engine::SceneObject> shortLose;
    int currentRound = 1;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::AudioClip> nextRoundFX;
    Engine::Ref<Engine::AudioClip> shortWinSound;
    Engine::Ref<Engine::AudioClip> shortDrawSound;
    Engine::Ref<Engine::AudioClip> shortLoseSound;
    bool startRoundOnClick = true;

    void Win();
    void Lose();
    void Draw();
    void CompleteWin();
    void CompleteLose();
    void CompleteDraw();

    // Whether a round has been started and not yet decided.
    bool RoundInPlay() const { return roundInPlay_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartNextRound();
    void ShowContinueRound();
    void NextRoundOrEndMatch();
    void CalculateMatchResult();
    void AddPlayerScore();
    void AddEnemyScore();
    void HideAllShortRoundResults();
    Engine::Routine PlayNextRoundSound();

private:
    void Play(const Engine::Ref<Engine::AudioClip>& clip, float volume);
    // False when no round is being played, and the result is then not scored.
    bool TakeRoundResult();
    void CompleteMatch(void (Zub::Core::_1_PushWinLoseState::*push)());

    bool roundInPlay_ = false;
    Engine::Ref<EnemyFightSystem> referee_;
    std::vector<Engine::Subscription> refereeSubscriptions_;
    Engine::Subscription roundFinished_;
};
