/*
 * Runs the opponent hand as a loop that renews itself: a delayed task waits out a random pause,
 * its finish handlers play an attack and arm the task again. Struggling, pinning and the end of a
 * fight break the loop by shutting the task down, and the two Off methods arm it anew. Every
 * animation goes out as a trigger through one null-checked helper.
 */
#include "src/match/RandomAnimAttackPlayer.h"

#include <array>

#include "engine/data/Register.h"
#include "engine/math/Random.h"

namespace {
const int kDownAttack = Engine::Animator::StringToHash("DownAttack");
const int kLeftAttack = Engine::Animator::StringToHash("LeftAttack");
const int kRightAttack = Engine::Animator::StringToHash("RightAttack");
const int kCircleAttack = Engine::Animator::StringToHash("CircleAttack");
const int kStruggling = Engine::Animator::StringToHash("Struggling");
const int kPinning = Engine::Animator::StringToHash("Pinning");
const int kIdle = Engine::Animator::StringToHash("Idle");
}  // namespace

void RandomAnimAttackPlayer::DrawDelay() {
    // The negated test also catches NaN, which `delay <= 0` would let through. With both bounds at
    // 0 the pause becomes 0.1, so the division in StartEnemyAnimDelayed stays finite.
    delay = Engine::Random::Range(minDelay, maxDelay);
    if (!(delay > 0)) delay = kShortestPause;
}

void RandomAnimAttackPlayer::StartEnemyAnimDelayed() {
    DrawDelay();
    EventDelayedTask* task = eventDelayedTaskAnim.Get();
    if (!task) return;
    task->ShutDownEvent();
    // Held by handle: the task may outlive this component.
    Engine::Ref<RandomAnimAttackPlayer> self(this);
    task->actionOnEventFinish += [self] {
        if (self) self->PlayRandomAttackAnim();
    };
    // Arming again from the finish handler keeps the loop going, with a fresh pause drawn on each
    // turn.
    task->actionOnEventFinish += [self] {
        if (self) self->StartEnemyAnimDelayed();
    };
    // Speed is the reciprocal of the pause: a delay of 2.5 gives 0.4 per second, which reaches a
    // target of 1 after 2.5 seconds.
    task->speed = 1.0f / delay;
    task->StartEvent();
}

void RandomAnimAttackPlayer::PlayRandomAttackAnim() {
    // The order is shared with the listeners of AttackPlayed, who get only the index: 2 has to
    // stay the right attack.
    static const std::array<int, 4> attacks{kDownAttack, kLeftAttack, kRightAttack, kCircleAttack};
    AnimIndex = Engine::Random::Range(0, 4);
    SetTrigger(attacks[static_cast<size_t>(AnimIndex)]);
    AttackPlayed.Invoke(AnimIndex);
}

void RandomAnimAttackPlayer::StrugglingOn() {
    ShutDownTask();
    SetTrigger(kStruggling);
}

void RandomAnimAttackPlayer::PinningOn() {
    ShutDownTask();
    SetTrigger(kPinning);
}

// A whole new pause is drawn, so time waited before the touch does not count towards the next
// attack.
void RandomAnimAttackPlayer::StrugglingOff() {
    StartEnemyAnimDelayed();
    SetTrigger(kIdle);
}

void RandomAnimAttackPlayer::PinningOff() {
    StartEnemyAnimDelayed();
    SetTrigger(kIdle);
}

// Unlike the Off methods this arms nothing, so the task stays shut down until one of them or
// StartEnemyAnimDelayed is called.
void RandomAnimAttackPlayer::EnemyEndFight() {
    ShutDownTask();
    SetTrigger(kIdle);
}

void RandomAnimAttackPlayer::StartEnemyAnim() {
    Engine::StartRoutine(*this, AttackAfterPause(), Engine::RoutineStop::OnDestroy);
}

Engine::Routine RandomAnimAttackPlayer::AttackAfterPause() {
    DrawDelay();
    co_await Engine::Seconds(delay);
    PlayRandomAttackAnim();
    // The next round of the loop is a fresh routine of its own.
    StartEnemyAnim();
}

// With no animator the trigger is dropped quietly; TwoPlayerMode relies on this when it empties
// EnemyHandAnim.
void RandomAnimAttackPlayer::SetTrigger(int id) {
    if (Engine::Animator* anim = EnemyHandAnim.Get()) anim->SetTrigger(id);
}

void RandomAnimAttackPlayer::ShutDownTask() {
    if (EventDelayedTask* task = eventDelayedTaskAnim.Get()) task->ShutDownEvent();
}

ENGINE_REGISTER_COMPONENT(RandomAnimAttackPlayer, Engine::Behaviour)
    .Field("EnemyHandAnim", &RandomAnimAttackPlayer::EnemyHandAnim)
    .Field("minDelay", &RandomAnimAttackPlayer::minDelay)
    .Field("maxDelay", &RandomAnimAttackPlayer::maxDelay)
    .Field("delay", &RandomAnimAttackPlayer::delay)
    .Field("AnimIndex", &RandomAnimAttackPlayer::AnimIndex)
    .Field("eventDelayedTaskAnim", &RandomAnimAttackPlayer::eventDelayedTaskAnim)
    .Operation("StartEnemyAnimDelayed", &RandomAnimAttackPlayer::StartEnemyAnimDelayed)
    .Operation("PlayRandomAttackAnim", &RandomAnimAttackPlayer::PlayRandomAttackAnim)
    .Operation("StrugglingOn", &RandomAnimAttackPlayer::StrugglingOn)
    .Operation("PinningOn", &RandomAnimAttackPlayer::PinningOn)
    .Operation("StrugglingOff", &RandomAnimAttackPlayer::StrugglingOff)
    .Operation("PinningOff", &RandomAnimAttackPlayer::PinningOff)
    .Operation("EnemyEndFight", &RandomAnimAttackPlayer::EnemyEndFight)
    .Operation("StartEnemyAnim", &RandomAnimAttackPlayer::StartEnemyAnim);
