/*
 * Exercises the tween library's lifetime rules, clocks and update order, then its stepping of many
 * tweens in one pass. Tests create tweens through Tweens, advance them by whole engine frames with
 * Step or directly with ManualUpdate, and compare handles, counters and written values with
 * hand-computed results. The library's state is reached through static calls, so ActiveCount and
 * KillAll cover every tween a test has made, whatever its target. Many setters write through
 * pointers to local variables, which must therefore outlive the tweens or have them killed first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Application.h"
#include "tests/engine/tween/TweenFixture.h"
#include "tests/support/AllocationCounter.h"

namespace Engine::Testing {
namespace {

TEST_F(TweenTest, KillAndCompleteByTarget) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    int completes = 0;
    Tweens::Move(a, {1, 0, 0}, 1);
    Tweens::Scale(a, 2, 1).OnComplete([&] { ++completes; });
    TweenHandle onB = Tweens::Move(b, {1, 0, 0}, 1);
    float gauge = 0;
    int owner = 0;
    // A target serves as a key for finding tweens, so the address of a plain int will do.
    Tweens::Value(0, 1, 1, [&](float v) { gauge = v; }).SetTarget(&owner);
    Step(2);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    // Complete counts both tweens on the transform, the move and the scale, but only the scale has
    // a callback, so completes is 1.
    EXPECT_EQ(Tweens::Complete(&a), 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a.LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(Tweens::IsTweening(&a));

    EXPECT_EQ(Tweens::Kill(&owner), 1);
    EXPECT_EQ(Tweens::Kill(&a), 0);
    EXPECT_TRUE(onB.IsActive());
    // The value must have left zero by now, or finding it unchanged after the next frame would
    // prove nothing about the kill.
    const float atTheKill = gauge;
    ASSERT_GT(atTheKill, 0);
    Step();
    EXPECT_EQ(gauge, atTheKill);  // untouched after the kill
    // With true, the kill first takes the tween to its end, so the position is exactly the target
    // although only 0.3 s of 1 s have passed.
    EXPECT_EQ(Tweens::Kill(&b, true), 1);
    EXPECT_EQ(b.Position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, KillByIdAndKillAll) {
    FloatTo(1, 1).SetId(7);
    FloatTo(1, 1).SetId(7);
    FloatTo(1, 1).SetId(8);
    int fired = 0;
    Tweens::DelayedCall(5, [&] { ++fired; });
    EXPECT_EQ(Tweens::KillById(7), 2);
    // What remains is the tween with id 8 and the delayed call, which counts as an active tween
    // like the others.
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    EXPECT_EQ(Tweens::KillAll(true), 2);  // completing a delayed call fires it
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweensSilently) {
    SceneObject* o = Make("Doomed");
    int callbacks = 0;
    Tweens::Move(o->GetTransform(), {5, 0, 0}, 1).OnUpdate([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    struct Gauge : Behaviour {
        float level = 0;
    };
    Gauge* g = o->AddComponent<Gauge>();
    // The getter and setter hold a raw component pointer. SetTarget ties the tween to that
    // component, so destroying the object ends this tween as well as the transform's move.
    Tweens::To([g] { return g->level; }, [g](float v) { g->level = v; }, 1, 1).SetTarget(g).OnComplete([&] {
        ++callbacks;
    });
    Step(2);
    // Two frames give two OnUpdate calls. The count must stay at 2 after the object is destroyed:
    // neither OnKill nor OnComplete may run for a target that is gone.
    EXPECT_EQ(callbacks, 2);
    scene().DestroyImmediate(o);
    // Ten frames bring the total to 1.2 s, past both durations, so a surviving tween would also
    // have completed and raised the count.
    Step(10);  // would write into freed memory if the tweens survived
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ClearDropsRunningTweensAndPendingDelayedCalls) {
    int fired = 0, killed = 0;
    Tweens::DelayedCall(0.5f, [&] { ++fired; });
    Tweens::DelayedCall(0, [&] { ++fired; });
    TweenHandle t = FloatTo(10, 1).OnKill([&] { ++killed; });
    // The zero delay fires within these frames; the 0.5 s call is still pending when Clear drops
    // it.
    Step(2);
    EXPECT_EQ(fired, 1);
    Tweens::Clear();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Step(10);
    EXPECT_EQ(fired, 1);
    // Clear differs from a kill here: the OnKill callback is not run.
    EXPECT_EQ(killed, 0);
    // The library works as new afterwards, and old handles do not come back to life.
    TweenHandle fresh = FloatTo(20, 1);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(t.IsActive());
    Step(10);
    EXPECT_EQ(value, 20);
}

TEST_F(TweenTest, ClearFromInsideACallbackIsSafe) {
    int after = 0;
    // The first tween clears the library while the update pass is still going through it. The
    // second tween comes later in that same pass and must not be stepped or call back.
    FloatTo(10, 1).OnUpdate([] { Tweens::Clear(); });
    FloatTo(10, 1).OnUpdate([&] { ++after; });
    Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallsRunInRealTimeByDefault) {
    app->SetTimeScale(0);
    int real = 0, scaled = 0;
    Tweens::DelayedCall(0.5f, [&] { ++real; });
    // The last argument, false, puts this call on scaled time, so it stands still while the time
    // scale is 0.
    Tweens::DelayedCall(
        0.5f, [&] { ++scaled; }, false);
    Step(4);
    EXPECT_EQ(real, 0);
    Step(1);
    EXPECT_EQ(real, 1);
    Step(20);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    app->SetTimeScale(0.5f);
    // At half speed a frame adds 0.05 s: nine frames make 0.45 s, and the tenth reaches the 0.5 s
    // delay. The 25 frames spent at scale 0 added nothing.
    Step(9);
    EXPECT_EQ(scaled, 0);
    Step(1);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, AZeroDelayFiresOnTheNextUpdateNeverAtOnce) {
    int fired = 0;
    Tweens::DelayedCall(0, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    Step();
    EXPECT_EQ(fired, 1);
    // Made by a callback during the library's update, it waits for the next one.
    Tweens::DelayedCall(0, [&] { Tweens::DelayedCall(0, [&] { ++fired; }); });
    Step();
    EXPECT_EQ(fired, 1);
    Step();
    EXPECT_EQ(fired, 2);
}

struct TimingCase {
    const char* name;
    UpdateTiming timing;
    bool ignoreTimeScale;
    float timeScale;
    // Seconds the tween should have counted after five frames of 0.1 s, on the clock its timing
    // and flag select. In the slowed fixed case 0.25 scaled seconds pass, but the part too short
    // for a whole fixed step is not yet counted, leaving 0.24.
    float elapsedAfterHalfASecond;
};

TEST_F(TweenTest, UpdateTimingsAndTheTimeScale) {
    const std::vector<TimingCase> cases = {
        {"normal", UpdateTiming::Normal, false, 1, 0.5f},
        {"normal, slowed", UpdateTiming::Normal, false, 0.5f, 0.25f},
        {"normal, real time, slowed", UpdateTiming::Normal, true, 0.5f, 0.5f},
        {"normal, paused", UpdateTiming::Normal, false, 0, 0},
        {"normal, real time, paused", UpdateTiming::Normal, true, 0, 0.5f},
        {"late", UpdateTiming::Late, false, 1, 0.5f},
        {"fixed", UpdateTiming::Fixed, false, 1, 0.5f},
        {"fixed, slowed: whole fixed steps only", UpdateTiming::Fixed, false, 0.5f, 0.24f},
        {"manual", UpdateTiming::Manual, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->SetTimeScale(c.timeScale);
        // The duration of 100 s keeps each tween far from its end, so Elapsed shows the clock
        // alone. The kill below stops it from running on into the next case.
        TweenHandle t = FloatTo(10, 100).SetUpdate(c.timing, c.ignoreTimeScale);
        Step(5);
        EXPECT_NEAR(t.Elapsed(), c.elapsedAfterHalfASecond, 1e-4);
        t.Kill();
    }
    // The earlier cases moved this value, and a tween starts from what its getter reads. From 0, a
    // quarter of the way to 10 is 2.5.
    value = 0;
    TweenHandle manual = FloatTo(10, 1).SetUpdate(UpdateTiming::Manual, true);
    // The arguments are the scaled and the unscaled step. The tween ignores the time scale, so it
    // advances by the second one although the first is 0.
    Tweens::ManualUpdate(0, 0.25f);
    EXPECT_NEAR(manual.Elapsed(), 0.25f, 1e-6);
    EXPECT_NEAR(value, 2.5f, 1e-4);
}

TEST_F(TweenTest, NormalTweensStepAfterUpdateAndLateOnesAfterLateUpdate) {
    struct Watcher : Behaviour {
        Transform* normal = nullptr;
        Transform* late = nullptr;
        std::vector<float> seen;
        void Update() override {
            seen.push_back(normal->LocalPosition().x);
            seen.push_back(late->LocalPosition().x);
        }
        void LateUpdate() override {
            seen.push_back(normal->LocalPosition().x);
            seen.push_back(late->LocalPosition().x);
        }
    };
    Transform& normal = MakeTransform("Normal");
    Transform& late = MakeTransform("Late");
    Watcher* w = Make("Watcher")->AddComponent<Watcher>();
    w->normal = &normal;
    w->late = &late;
    Tweens::LocalMove(normal, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::LocalMove(late, {10, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(UpdateTiming::Late);
    // One frame runs Update, normal tweens, LateUpdate, then late tweens. Of the four samples only
    // the third, the normal tween seen from LateUpdate, has moved: 10 × 0.1 = 1. The late tween
    // reaches 1 after the last sample.
    Step();
    ASSERT_EQ(w->seen.size(), 4u);
    EXPECT_EQ(w->seen[0], 0);
    EXPECT_EQ(w->seen[1], 0);
    EXPECT_NEAR(w->seen[2], 1, 1e-4);
    EXPECT_EQ(w->seen[3], 0);
    EXPECT_NEAR(late.LocalPosition().x, 1, 1e-4);
}

// Float tweens alike step as a row, yet a setter is user code: whatever it does to the tweens after
// it in the same pass is what they step by.
TEST_F(TweenTest, ASetterChangesTheTweensAfterItInTheSamePass) {
    struct Case {
        const char* name;
        std::function<void(TweenHandle)> change;  // done to the third tween from the first one's setter
        float third;                              // the third tween's value after the pass
        bool thirdActive;
    };
    float fresh = -1;
    // Each tween stands at 0.1 when the change is made, and the pass would take it to 0.2. Killed,
    // paused or moved to another update, it stays at 0.1; InQuad gives 0.2 × 0.2 = 0.04; sent to
    // 0.5, it still takes this pass's step and ends at 0.6.
    const std::vector<Case> cases = {
        {"killed", [](TweenHandle t) { t.Kill(); }, 0.1f, false},
        {"paused", [](TweenHandle t) { t.Pause(); }, 0.1f, true},
        {"eased otherwise", [](TweenHandle t) { t.SetEase(Ease::InQuad); }, 0.04f, true},
        {"moved to another update", [](TweenHandle t) { t.SetUpdate(UpdateTiming::Late); }, 0.1f, true},
        {"sent ahead", [](TweenHandle t) { t.Goto(0.5f, true); }, 0.6f, true},
        {"killed, and a new tween made",
         [&fresh](TweenHandle t) {
             t.Kill();
             Tweens::To([] { return 0.0f; }, [&fresh](float v) { fresh = v; }, 1, 1)
                 .SetEase(Ease::Linear)
                 .SetUpdate(UpdateTiming::Manual);
         },
         0.1f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized once and never grown, because the getters and setters keep pointers to its
        // elements.
        std::vector<float> values(5, 0);
        std::vector<TweenHandle> tweens;
        bool armed = false;
        for (size_t i = 0; i < values.size(); ++i) {
            float* slot = &values[i];
            std::function<void(float)> set = [slot](float v) { *slot = v; };
            // The tween at index 1 changes the one at index 2, which is still to be stepped in the
            // same pass. The setter holds the handle list by reference, as that handle does not
            // exist yet when the setter is made.
            if (i == 1)
                set = [slot, &armed, &c, &tweens](float v) {
                    *slot = v;
                    if (armed) c.change(tweens[2]);
                    armed = false;
                };
            tweens.push_back(Tweens::To([slot] { return *slot; }, set, 1, 1)
                                 .SetEase(Ease::Linear)
                                 .SetUpdate(UpdateTiming::Manual));
        }
        Tweens::ManualUpdate(0.1f, 0.1f);
        // The first pass runs unarmed so that all five tweens reach 0.1 undisturbed; the setter
        // disarms itself, so the change is made once.
        armed = true;
        Tweens::ManualUpdate(0.1f, 0.1f);
        EXPECT_NEAR(values[2], c.third, 1e-5);
        EXPECT_EQ(tweens[2].IsActive(), c.thirdActive);
        // The neighbours on both sides must step as usual, whatever happened to the tween between
        // them.
        for (size_t i : {0, 1, 3, 4}) EXPECT_NEAR(values[i], 0.2f, 1e-5) << i;
        EXPECT_EQ(fresh, -1);  // made during the pass: steps from the next one on
        // The setters point into this iteration's values, so no tween may live on into the next
        // one.
        Tweens::KillAll();
    }
}

// A row of float tweens whose eases change from one to the next steps each as its own ease says,
// among tweens that leave the row (incremental loops, no time scale, a delay) and join it again.
TEST_F(TweenTest, ARowOfEasesInTurnStepsEachByItsOwnEase) {
    struct Made {
        Ease ease;
        float value = 0;
        bool incremental = false, unscaled = false, delayed = false;
    };
    std::vector<Made> made;
    // Four tweens per ease: plain, incremental, unscaled, and a fourth that is delayed for even
    // ease numbers and plain for odd ones. The layout of the row thus varies from ease to ease.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutCirc); ++e)
        for (int variant = 0; variant < 4; ++variant)
            made.push_back({static_cast<Ease>(e), 0, variant == 1, variant == 2, variant == 3 && e % 2 == 0});
    // The list is complete before pointers into it are taken; adding to it later could move the
    // values.
    for (Made& m : made) {
        float* slot = &m.value;
        TweenHandle t = Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1, 1)
                            .SetEase(m.ease)
                            .SetUpdate(UpdateTiming::Manual);
        if (m.incremental) t.SetLoops(3, LoopType::Incremental);
        if (m.unscaled) t.SetUpdate(UpdateTiming::Manual, true);
        if (m.delayed) t.SetDelay(0.25f);
    }
    // Scaled steps of 0.2 and unscaled ones of 0.3, four times.
    for (int i = 0; i < 4; ++i) Tweens::ManualUpdate(0.2f, 0.3f);
    for (const Made& m : made) {
        SCOPED_TRACE(std::to_string(static_cast<int>(m.ease)) + (m.incremental ? " incremental" : "") +
                     (m.unscaled ? " unscaled" : "") + (m.delayed ? " delayed" : ""));
        // An unscaled tween has run its course (1.2 s of 1) and stays at its end.
        const float expected = m.unscaled ? 1.0f : EvaluateSimple(m.ease, m.delayed ? 0.8f - 0.25f : 0.8f);
        EXPECT_NEAR(m.value, expected, 1e-4);
    }
}

TEST_F(TweenTest, RunningTweensAllocateNothingAndKilledSlotsAreReused) {
    Transform& t = MakeTransform();
    std::vector<float> values(200);
    for (size_t i = 0; i < values.size(); ++i) {
        float* slot = &values[i];
        TweenHandle h = Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1, 2)
                            .SetUpdate(UpdateTiming::Manual)
                            .SetEase(static_cast<Ease>(1 + i % 35));
        if (i % 3 == 0) h.SetLoops(-1, LoopType::Yoyo);
        if (i % 5 == 0) h.OnUpdate([] {});
    }
    Tweens::LocalMove(t, {1, 1, 1}, 3).SetUpdate(UpdateTiming::Manual);
    Tweens::ShakePosition(t, 1, 3).SetUpdate(UpdateTiming::Manual);
    Tweens::PunchScale(t, {1, 1, 1}, 3).SetUpdate(UpdateTiming::Manual);
    Tweens::ManualUpdate(0.1f, 0.1f);  // first updates read the start values
    // The clock goes from 0.1 s to 1.1 s, short of the 2 s and 3 s durations, so this measures
    // running tweens only, with no completion among them.
    long allocations = CountAllocations([] {
        for (int i = 0; i < 20; ++i) Tweens::ManualUpdate(0.05f, 0.05f);
    });
    EXPECT_EQ(allocations, 0);

    // Killing hands the slots back: a second wave of tweens takes them instead of growing the pool.
    const int before = Tweens::ActiveCount();
    Tweens::KillAll();
    for (int i = 0; i < before; ++i) FloatTo(1, 1).SetUpdate(UpdateTiming::Manual);
    TweenHandle extra = FloatTo(1, 1);
    EXPECT_TRUE(extra.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), before + 1);
}

}  // namespace
}  // namespace Engine::Testing
