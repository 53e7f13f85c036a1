/*
 * Tests how the opponent's hand picks its attacks and times them. The hand draws a pause, arms a
 * delayed task with it and sets an animator trigger when the task finishes, which also arms the
 * next attack. The fixture steps short frames and, after each, records and clears the triggers
 * that were set, so the tests can read the attacks as a timed list. Contact and the end of a round
 * cancel the pending attack, while a second, routine-driven loop runs apart from the timer and is
 * not stopped by them.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Random.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

// The order matters: AnimIndex is used as an index into this list.
const std::vector<std::string> kAttacks = {"DownAttack", "LeftAttack", "RightAttack", "CircleAttack"};
// Each name becomes a trigger parameter of the controller and is polled by Collect, so a trigger
// missing here would not be noticed by the tests.
const std::vector<std::string> kAll = {"DownAttack", "LeftAttack", "RightAttack", "CircleAttack",
                                       "Struggling", "Pinning",    "Idle"};

bool IsAttack(const std::string& t) {
    return std::find(kAttacks.begin(), kAttacks.end(), t) != kAttacks.end();
}

// Builds a hand with an animator that has trigger parameters but no states, so a trigger stays set
// until Collect clears it.
class OpponentHand : public Engine::Testing::EngineTest {
protected:
    static constexpr float kDt = 0.01f;

    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the drawn pauses and attacks the same in each run, which the exact
        // counts in some tests rely on.
        Engine::Random::InitState(424242);
        auto controller = std::make_unique<Engine::AnimatorController>();
        for (const auto& t : kAll)
            controller->parameters.push_back({t, Engine::AnimatorParameterType::Trigger, {}});
        controller->Resolve();
        // The asset database takes over the controller, so the pointer it returns is used from
        // here on. The unique_ptr is empty after the move.
        auto* c =
            static_cast<Engine::AnimatorController*>(app->Assets().Add("anim/hand", std::move(controller)));
        Engine::SceneObject* o = Make("EnemyHand");
        anim = o->AddComponent<Engine::Animator>();
        anim->SetController(c);
        task = o->AddComponent<EventDelayedTask>();
        hand = o->AddComponent<RandomAnimAttackPlayer>();
        hand->EnemyHandAnim = anim;
        hand->eventDelayedTaskAnim = task;
        hand->minDelay = 1;
        hand->maxDelay = 3;
    }

    struct Fired {
        std::string trigger;
        double time;
    };
    // Steps frames, noting each trigger with the game time of the frame that set it.
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame. A quotient of 309.99 would otherwise be cut
        // to 309 frames instead of 310.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame(kDt);
            Collect();
        }
    }
    // Clearing the trigger makes each setting count once. A trigger set twice before a collection
    // is still recorded as one.
    void Collect() {
        for (const auto& t : kAll)
            if (anim->GetTrigger(t)) {
                fired.push_back({t, app->Time()});
                anim->ResetTrigger(t);
            }
    }
    std::vector<Fired> AttacksFired() const {
        std::vector<Fired> out;
        for (const auto& f : fired)
            if (IsAttack(f.trigger)) out.push_back(f);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& f : fired) out.push_back(f.trigger);
        return out;
    }

    Engine::Animator* anim = nullptr;
    EventDelayedTask* task = nullptr;
    RandomAnimAttackPlayer* hand = nullptr;
    std::vector<Fired> fired;
};

// Compares each measured gap with the pause drawn for it, over a minute of attacks that keep
// arming themselves.
TEST_F(OpponentHand, AttacksFollowEachOtherAfterTheDrawnPauses) {
    std::vector<float> pauses;
    hand->StartEnemyAnimDelayed();
    // The delay has to be noted at once, because the next arming overwrites it.
    pauses.push_back(hand->delay);
    const double start = app->Time();
    double last = start;
    int seen = 0;
    for (int i = 0; i < 6000; ++i) {  // a minute
        Frame(kDt);
        Collect();
        if (static_cast<int>(AttacksFired().size()) > seen) {
            ++seen;
            const double at = AttacksFired().back().time;
            // The pause that just ended was drawn when the attack before it was armed.
            EXPECT_NEAR(at - last, pauses.back(), kDt + 1e-4) << "attack " << seen;
            // The next pause has been drawn by now, but AnimIndex still names the attack that has
            // just been played.
            EXPECT_EQ(AttacksFired().back().trigger, kAttacks[static_cast<size_t>(hand->AnimIndex)]);
            last = at;
            pauses.push_back(hand->delay);  // re-armed inside the same finish
        }
    }
    // Even with the longest pause of 3 seconds, a minute holds about 20 attacks, so 15 leaves
    // room.
    ASSERT_GE(seen, 15);
    for (float p : pauses) {
        EXPECT_GE(p, 1.0f);
        EXPECT_LE(p, 3.0f);
    }
    // The loop re-arms itself without piling up handlers on the timer.
    EXPECT_EQ(task->actionOnEventFinish.Count(), 2u);
    // The speed is the inverse of the pause: a pause of 2 seconds gives 0.5.
    EXPECT_FLOAT_EQ(task->speed, 1.0f / hand->delay);
    EXPECT_TRUE(task->running);
}

// The second run starts while the timer of the first is still armed, so equal lists also show that
// starting again leaves nothing over from before.
TEST_F(OpponentHand, TheSameSeedPlaysTheSameAttacks) {
    auto play = [this] {
        Engine::Random::InitState(99);
        fired.clear();
        hand->StartEnemyAnimDelayed();
        Run(30);
        return Names();
    };
    const auto first = play();
    const auto second = play();
    EXPECT_EQ(first, second);
    // Pauses of at most 3 seconds give about ten attacks in 30 seconds. The minimum keeps two
    // empty lists from passing as equal.
    EXPECT_GE(first.size(), 8u);
}

// 8000 draws give 2000 for each attack on average. The standard deviation is about 39, so the
// bounds of 200 either way are some five deviations out.
TEST_F(OpponentHand, TheFourAttacksAreEquallyLikely) {
    std::array<int, 4> counts{};
    for (int i = 0; i < 8000; ++i) {
        hand->PlayRandomAttackAnim();
        ASSERT_GE(hand->AnimIndex, 0);
        ASSERT_LE(hand->AnimIndex, 3);
        ++counts[static_cast<size_t>(hand->AnimIndex)];
        // Collected after each call, as no frame runs here and the same attack drawn twice in a
        // row would otherwise be recorded once.
        Collect();
    }
    for (int c : counts) {
        EXPECT_GT(c, 1800);
        EXPECT_LT(c, 2200);
    }
    EXPECT_EQ(fired.size(), 8000u);
}

TEST_F(OpponentHand, ContactAndRoundEndStopThePendingAttack) {
    using Call = std::function<void(RandomAnimAttackPlayer&)>;
    // on interrupts the hand, off lets it resume, and held is the one trigger expected in between.
    struct Case {
        const char* name;
        Call on;
        Call off;  // empty: nothing resumes
        const char* held;
    };
    const std::vector<Case> cases = {
        {"struggling", &RandomAnimAttackPlayer::StrugglingOn, &RandomAnimAttackPlayer::StrugglingOff,
         "Struggling"},
        {"pinning", &RandomAnimAttackPlayer::PinningOn, &RandomAnimAttackPlayer::PinningOff, "Pinning"},
        {"pinned, then parted on top", &RandomAnimAttackPlayer::PinningOn,
         &RandomAnimAttackPlayer::StrugglingOff, "Pinning"},
        {"end of the round", &RandomAnimAttackPlayer::EnemyEndFight, {}, "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hand->StartEnemyAnimDelayed();
        Run(0.5f);  // inside the shortest pause
        fired.clear();
        c.on(*hand);
        EXPECT_FALSE(task->running);
        EXPECT_EQ(task->actionOnEventFinish.Count(), 0u);
        // Longer than the longest pause of 3 seconds, so an attack that had survived the
        // interruption would show up.
        Run(5);
        EXPECT_EQ(Names(), std::vector<std::string>{c.held}) << "no attack while held or after the round";
        if (!c.off) continue;
        c.off(*hand);
        // Resuming sets Idle straight away, so it is collected before another frame runs.
        Collect();
        EXPECT_EQ(Names().back(), "Idle");
        const double resumed = app->Time();
        // Just over the longest pause, so at least one attack falls in it. Exactly one depends on
        // the seeded draws, as pauses of 1 and 1.5 seconds would make it two.
        Run(3.1f);
        const auto attacks = AttacksFired();
        ASSERT_EQ(attacks.size(), 1u) << "a fresh pause, then the attacks resume";
        EXPECT_GE(attacks[0].time - resumed, 1.0 - 1e-4);
        // Cancels the attack that is pending again. The Idle trigger this sets is dropped when the
        // next case clears the list.
        hand->EnemyEndFight();
    }
}

TEST_F(OpponentHand, ReArmingTwiceInOneFrameLeavesOnePendingAttack) {
    hand->StartEnemyAnimDelayed();
    hand->StartEnemyAnimDelayed();
    // The same count as after arming once, so the second call replaced the handlers instead of
    // adding to them.
    EXPECT_EQ(task->actionOnEventFinish.Count(), 2u);
    const float pause = hand->delay;
    // The extra half frame makes the run round up to the frame that completes the pause: 1.234
    // seconds become 124 frames, or 1.24 seconds.
    Run(pause + 0.005f);
    ASSERT_EQ(AttacksFired().size(), 1u);
}

// This loop keeps its own time, so cancelling the timer's handlers does not reach it.
TEST_F(OpponentHand, TheRoutineLoopRunsOnItsOwnAndNothingStopsIt) {
    hand->StartEnemyAnim();
    EXPECT_FALSE(task->running) << "it does not use the timer";
    // With pauses of 1 to 3 seconds, ten seconds hold between 3 and 10 attacks.
    Run(10);
    const auto before = AttacksFired().size();
    EXPECT_GE(before, 3u);
    EXPECT_LE(before, 10u);
    hand->StrugglingOn();
    hand->EnemyEndFight();
    Run(10);
    EXPECT_GE(AttacksFired().size(), before + 3);
    auto attacks = AttacksFired();
    for (size_t i = 1; i < attacks.size(); ++i) {
        // An attack is seen only at the end of a frame, so a gap may differ from its pause by
        // about one frame.
        EXPECT_GE(attacks[i].time - attacks[i - 1].time, 1.0 - kDt);
        EXPECT_LE(attacks[i].time - attacks[i - 1].time, 3.0 + kDt);
    }
}

// A pause of zero would be over in each frame, so the hand replaces it with its shortest pause.
// One second then holds the inverse of that pause in attacks, give or take one.
TEST_F(OpponentHand, PausesThatAreNotPositiveAreLengthenedInsteadOfAttackingEveryFrame) {
    for (auto [lo, hi] : {std::pair{0.0f, 0.0f}, std::pair{-2.0f, -1.0f}}) {
        SCOPED_TRACE(lo);
        fired.clear();
        hand->minDelay = lo;
        hand->maxDelay = hi;
        hand->StartEnemyAnimDelayed();
        EXPECT_FLOAT_EQ(hand->delay, RandomAnimAttackPlayer::kShortestPause);
        Run(1);
        EXPECT_NEAR(static_cast<double>(AttacksFired().size()), 1 / RandomAnimAttackPlayer::kShortestPause,
                    1);
        hand->EnemyEndFight();
    }
}

}  // namespace
