/*
 * Checks how a health loses and regains points, dies and reports it, and how delayed kills, the
 * bar and bullets act on it. Most tests build one with MakeHealth, change its points, then compare
 * the points, the order of events in the shared log and the objects left in the scene. Effects
 * that take time are read after RunFor, with the time scale at 0 where real time and game time
 * must be told apart. Without the grey fade a killed object is gone after the next frame, so
 * whatever a test still wants from it has to be read before then.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/physics/SphereCollider.h"
#include "engine/routine/Routine.h"
#include "src/gameplay/Bullet.h"
#include "src/gameplay/HealthBar.h"
#include "src/gameplay/HealthSugar.h"
#include "tests/src/gameplay/GameplayTestSupport.h"

namespace Zub::Testing {
namespace {

using Gameplay::Health;
using Utilities::HealthSugar;

class HealthKit : public GameplayTest {};

TEST_F(HealthKit, StartsFullAndTellsSo) {
    Health* h = MakeHealth("Target", 80);
    EXPECT_EQ(h->CurrentPoints(), 80);
    EXPECT_EQ(h->_debugCurrentPoints, 80);
    EXPECT_EQ(h->MaxPoints(), 80);
    EXPECT_FALSE(h->IsDead());
}

TEST_F(HealthKit, NonLethalHitChangesPointsThenDamagesSpawnsTheHitEffectAndBlinksWhite) {
    Health* h = MakeHealth();
    h->_hitEffect = Puff();
    h->_isBlinkOnDamage = true;
    // Subscribed once the object is already active, so the log holds nothing from its start.
    Watch(*h);
    Engine::SceneObject* attacker = Make("Attacker");
    h->ApplyDamage(attacker, 30);
    EXPECT_EQ(h->CurrentPoints(), 70);
    EXPECT_EQ(h->LastAttacker(), attacker);
    EXPECT_EQ(log, (Lines{"PointsChanged", "Damaged"}));
    EXPECT_EQ(Count("Puff"), 1);
    auto* body = h->GetComponent<Engine::MeshRenderer>();
    auto* arm =
        h->GameObject().GetTransform().Children()[0]->GameObject().GetComponent<Engine::MeshRenderer>();
    // White at the turn, back to its own colour once both halves (0.4 s) have run.
    app->RunFor(0.2f, 0.01f);
    // The body is red and the arm blue, so green on one and red on the other are 0 in their own
    // colours and reach 1 only through white.
    EXPECT_NEAR(body->color.g, 1, 0.05f);
    EXPECT_NEAR(arm->color.r, 1, 0.05f);
    // 0.2 + 0.25 = 0.45 s, just past the whole blink.
    app->RunFor(0.25f, 0.01f);
    EXPECT_NEAR(body->color.g, 0, 0.01f);
    EXPECT_NEAR(arm->color.b, 1, 0.01f);
    EXPECT_NEAR(arm->color.r, 0, 0.01f);
}

TEST_F(HealthKit, LethalHitDiesOnceWithoutDamagedAndRemovesTheObjectWithItsDeathEffect) {
    Health* h = MakeHealth();
    h->_hitEffect = Puff();
    h->_deathEffect = Puff();
    Watch(*h);
    // A first hit takes 100 to 70 and its events are cleared, so the log below belongs to the
    // lethal hit alone. That one gives 70 - 100 = -30: points are not cut off at zero.
    h->ApplyDamage(nullptr, 30);
    log.clear();
    h->ApplyDamage(nullptr, 100);
    EXPECT_EQ(h->CurrentPoints(), -30);
    EXPECT_EQ(log, (Lines{"PointsChanged", "Died"}));
    // One puff from the first hit and one from the death; none for the lethal hit itself.
    EXPECT_EQ(Count("Puff"), 2);
    // The object still exists until the frame ends, but a dead health ignores further hits: no
    // points lost, no event raised.
    h->ApplyDamage(nullptr, 10);
    EXPECT_EQ(h->CurrentPoints(), -30);
    EXPECT_EQ(log.size(), 2u);
    // The Ref turns false once the object is destroyed, while h must not be touched after the
    // frame.
    Engine::Ref<Engine::SceneObject> target = &h->GameObject();
    Frame();
    EXPECT_FALSE(target);
}

TEST_F(HealthKit, EveryHitIsReportedWithWhetherItKilled) {
    std::vector<nlohmann::json> reports;
    app->Reported.Subscribe([&](const std::string& kind, const nlohmann::json& j) {
        // Other kinds of report may come through the same event, so only those of the health are
        // kept.
        if (kind == "health") reports.push_back(j);
    });
    Health* h = MakeHealth("Dummy");
    h->ApplyDamage(nullptr, 60);
    h->ApplyDamage(nullptr, 60);
    // An assertion that stops the test, because the next lines index both reports. The points told
    // are those after the hit: 100 - 60 = 40, then 40 - 60 = -20.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (nlohmann::json{{"object", "Dummy"}, {"points", 40}, {"died", false}}));
    EXPECT_EQ(reports[1], (nlohmann::json{{"object", "Dummy"}, {"points", -20}, {"died", true}}));
}

TEST_F(HealthKit, NonPositiveAmountsFailWithTheirTextsAndChangeNothing) {
    Health* h = MakeHealth();
    Watch(*h);
    struct Case {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { h->ApplyDamage(nullptr, 0); }, "Damage points should be positive!"},
        {[&] { h->ApplyDamage(nullptr, -5); }, "Damage points should be positive!"},
        {[&] { h->Heal(0); }, "Heal points should be positive!"},
        {[&] { h->SetMaxPoints(-1, true); }, "Max points should be positive!"},
    };
    for (auto& c : cases) {
        // Only invalid_argument is caught; an exception of another type escapes the loop and fails
        // the test.
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Read once after the whole table, so points, maximum and log must have come through each
    // refused call untouched.
    EXPECT_EQ(h->CurrentPoints(), 100);
    EXPECT_EQ(h->MaxPoints(), 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(HealthKit, HealBringsAtLeastToTheMaximumAndRevives) {
    // The result is the larger of the points plus the heal and the maximum. 40 + 5 = 45 is lifted
    // to 100; 80 + 50 = 130 stays above the maximum; -30 + 1 = -29 is lifted to 100, which brings
    // a dead health back.
    struct Case {
        float damage, heal, expected;
    } cases[] = {{60, 5, 100}, {20, 50, 130}, {130, 1, 100}};
    for (auto& c : cases) {
        Health* h = MakeHealth();
        h->_isRagdollDeath = false;
        // Lethal hits would destroy the object at the end of the frame; the heal comes first.
        h->ApplyDamage(nullptr, c.damage);
        h->Heal(c.heal);
        EXPECT_EQ(h->CurrentPoints(), c.expected) << c.damage << " " << c.heal;
    }
}

TEST_F(HealthKit, SetMaxPointsRefillsOnlyWhenAsked) {
    Health* h = MakeHealth();
    h->ApplyDamage(nullptr, 50);
    // Lowering the maximum to 40 does not cut the 50 points that are left.
    h->SetMaxPoints(40, false);
    EXPECT_EQ(h->MaxPoints(), 40);
    EXPECT_EQ(h->CurrentPoints(), 50);
    h->SetMaxPoints(200, true);
    EXPECT_EQ(h->CurrentPoints(), 200);
}

TEST_F(HealthKit, GreyDeathFadesEveryPartShrinksAfterTheCorpseLifetimeThenGoes) {
    Health* h = MakeHealth();
    h->_isGrayOnDie = true;
    h->_deathEffect = Puff();
    Engine::Ref<Engine::SceneObject> target = &h->GameObject();
    auto* arm = target->GetTransform().Children()[0]->GameObject().GetComponent<Engine::MeshRenderer>();
    h->ApplyDamage(nullptr, 100);
    // The settings asset gives the fade 0.5 s, so it is over, while the corpse lifetime of 1 s is
    // not: the parts are grey but the scale is untouched.
    app->RunFor(0.6f, 0.02f);
    EXPECT_NEAR(h->GetComponent<Engine::MeshRenderer>()->color.r, 0.5f, 0.01f);
    EXPECT_NEAR(arm->color.b, 0.5f, 0.01f);
    EXPECT_TRUE(target);
    EXPECT_EQ(target->GetTransform().LocalScale().x, 1);
    // The corpse lifetime runs in real time: the paused game does not hold it back.
    app->SetTimeScale(0);
    // Real time now stands at 0.6 + 0.5 = 1.1 s since the death, past the corpse lifetime, but
    // game time is still at 0.6 s.
    app->RunFor(0.5f, 0.02f);
    app->SetTimeScale(1);
    // Only 0.66 s of game time have passed, so a lifetime counted in game time would not have let
    // the shrinking begin.
    app->RunFor(0.06f, 0.02f);
    EXPECT_LT(target->GetTransform().LocalScale().x, 1);
    app->RunFor(0.3f, 0.02f);
    EXPECT_FALSE(target);
    // The death effect is made once, at the death, and not again when the corpse goes.
    EXPECT_EQ(Count("Puff"), 1);
}

TEST_F(HealthKit, KillHitsTheHealthFoundInTheHierarchyAfterRealSecondsAlsoWhilePaused) {
    Engine::SceneObject* root = Make("Root");
    Health* h = MakeHealth("Child");
    h->GameObject().GetTransform().SetParent(&root->GetTransform());
    h->Heal(10);  // 110: a kill takes exactly the maximum
    Engine::SceneObject* killer = Make("Killer");
    HealthSugar::Kill(root, killer, 1, true);
    app->SetTimeScale(0);
    // 0.9 s stays short of the delay of 1 s, and the 0.2 s that follow take it to 1.1 s.
    app->RunFor(0.9f, 0.05f);
    EXPECT_EQ(h->CurrentPoints(), 110);
    app->RunFor(0.2f, 0.05f);
    // 110 - 100 = 10: the extra heal lets the health outlive the kill, so its attacker can still
    // be read.
    EXPECT_EQ(h->CurrentPoints(), 10);
    EXPECT_EQ(h->LastAttacker(), killer);

    // Without looking through the hierarchy the root has no health and is simply removed, in
    // game time, so not while paused.
    Engine::Ref<Engine::SceneObject> other = Make("Crate");
    HealthSugar::KillSelf(other.Get(), 0.5f, false);
    app->RunFor(1, 0.05f);
    EXPECT_TRUE(other);
    app->SetTimeScale(1);
    // The paused second above did not count toward the delay; these 0.6 s of game time exceed 0.5.
    app->RunFor(0.6f, 0.05f);
    EXPECT_FALSE(other);
}

TEST_F(HealthKit, KillWithoutHierarchyIgnoresAHealthOnAChild) {
    Engine::SceneObject* root = Make("Root");
    Health* h = MakeHealth("Child");
    h->GameObject().GetTransform().SetParent(&root->GetTransform());
    Engine::Ref<Health> child = h;
    // The root itself has no health and is removed at once, and its child goes with it, hence the
    // Ref instead of h.
    HealthSugar::Kill(root, nullptr, 0, false);
    Frame();
    EXPECT_FALSE(child);
}

TEST_F(HealthKit, BarFollowsThePointsAndItsGradient) {
    Health* h = MakeHealth();
    Engine::SceneObject* barObject = Make("Bar");
    // Kept inactive until health, fill and gradient are set, because the bar checks its parts when
    // it is enabled.
    barObject->SetActive(false);
    auto* slider = barObject->AddComponent<Engine::Slider>();
    auto* fill = Make("Fill", barObject)->AddComponent<Engine::Image>();
    auto* bar = barObject->AddComponent<Gameplay::HealthBar>();
    bar->targetHealth = h;
    bar->fill = fill;
    bar->gradient.keys = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
    barObject->SetActive(true);
    Frame();
    EXPECT_EQ(slider->MaxValue(), 100);
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(fill->color, (Engine::Color{0, 1, 0, 1}));
    h->ApplyDamage(nullptr, 75);
    // No frame runs after the hit: the bar is updated within the call to ApplyDamage.
    EXPECT_EQ(slider->Value(), 25);
    // 25 of 100 is a quarter of the way from red to green, so red is 1 - 0.25 = 0.75.
    EXPECT_NEAR(fill->color.r, 0.75f, 1e-4f);
    h->SetMaxPoints(200, true);
    EXPECT_EQ(slider->NormalizedValue(), 1);
    // A disabled bar no longer follows.
    bar->SetEnabled(false);
    // The health drops from 200 to 100, so a slider still at 200 shows that the bar has stopped
    // listening.
    h->ApplyDamage(nullptr, 100);
    EXPECT_EQ(slider->Value(), 200);
}

TEST_F(HealthKit, BarWithoutItsPartsFailsWhenEnabled) {
    Engine::SceneObject* o = Make("Bar");
    // Inactive first, so that the check runs inside SetActive, where the exception can be caught.
    o->SetActive(false);
    o->AddComponent<Gameplay::HealthBar>();
    EXPECT_THROW(o->SetActive(true), std::logic_error);
}

// A bullet flying into a crate that is marked for bullets and one that is not.
TEST_F(HealthKit, BulletsHurtOnlyMarkedTargetsWithAFixedBlow) {
    // With 150 points the health survives the blow of 100, which leaves it at 50 with its attacker
    // readable.
    Health* h = MakeHealth("Dummy", 150);
    struct Target {
        const char* name;
        float x;
        bool marked;
    };
    for (Target t : {Target{"Marked", 0, true}, Target{"Plain", 3, false}}) {
        Engine::SceneObject* crate = Make(t.name);
        crate->GetTransform().SetPosition({t.x, 0, 2});
        crate->AddComponent<Engine::BoxCollider>();
        // The damaged health sits on another object: the mark on the crate only names where the
        // blow goes.
        if (t.marked) crate->AddComponent<DieOnCollideWithBullet>()->_health = h;
        Engine::SceneObject* bullet = Make("Bullet");
        bullet->GetTransform().SetPosition({t.x, 0, 0});
        auto* rb = bullet->AddComponent<Engine::Rigidbody>();
        rb->SetUseGravity(false);
        bullet->AddComponent<Engine::SphereCollider>()->SetRadius(0.1f);
        bullet->AddComponent<Bullet>();
        rb->SetVelocity({0, 0, 10});
    }
    // At 10 units a second the bullet covers the 2 units to the crate in at most 0.2 s.
    app->RunFor(0.5f, 0.02f);
    EXPECT_EQ(h->CurrentPoints(), 50);
    EXPECT_EQ(h->LastAttacker()->Name(), "Bullet");
    // Both bullets are still there, so hitting a crate does not use them up.
    EXPECT_EQ(Count("Bullet"), 2);
}

}  // namespace
}  // namespace Zub::Testing
