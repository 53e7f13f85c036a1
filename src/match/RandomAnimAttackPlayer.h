#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "src/level_scripting/EventDelayedTask.h"

// The opponent's hand: random attack animations after random pauses while the thumbs are apart,
// struggling or pinning while they touch, idle at the end of a round. The pauses are timed by
// `eventDelayedTaskAnim`, whose target should stay 1 so that a pause lasts `delay` seconds.
class RandomAnimAttackPlayer : public Engine::Behaviour {
public:
    // Stands in for a pause that is not positive (bounds of 0 or below), which would otherwise
    // mean an attack every frame, or none ever again for a negative pause.
    static constexpr float kShortestPause = 0.1f;

    Engine::Ref<Engine::Animator> EnemyHandAnim;
    float minDelay = 0;
    float maxDelay = 0;
    float delay = 0;
    int AnimIndex = 0;
    Engine::Ref<EventDelayedTask> eventDelayedTaskAnim;

    // Raised with the attack's index (0 down, 1 left, 2 right, 3 circle) as its trigger is set,
    // so that the duel's feedback can warn of it.
    Engine::Event<int> AttackPlayed;

    // Arms the next attack; re-arming drops the pending one, so handlers never pile up.
    void StartEnemyAnimDelayed();
    void PlayRandomAttackAnim();
    void StrugglingOn();
    void PinningOn();
    void StrugglingOff();
    void PinningOff();
    void EnemyEndFight();
    // A second attack loop of its own, outside the task; nothing else stops it.
    void StartEnemyAnim();

private:
    Engine::Routine AttackAfterPause();
    void DrawDelay();
    void SetTrigger(int id);
    void ShutDownTask();
};
