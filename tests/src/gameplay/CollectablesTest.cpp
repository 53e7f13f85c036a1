/*
 * Plays pick-ups in a running scene and checks what they do to the one who takes them: money,
 * health or a pull. The fixture's builders make a kinematic picker and small trigger items; a test
 * then either moves bodies into contact and runs frames, or calls Pick directly to check its rules
 * without physics. The progression database exists only in tests that ask for it, since a coin has
 * to work with and without one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/persist/StoredSettings.h"
#include "engine/physics/SphereCollider.h"
#include "src/ai/Unit.h"
#include "src/gameplay/CollectablesPicker.h"
#include "src/gameplay/InstantCureBonus.h"
#include "src/gameplay/MagnetizeToPlayer.h"
#include "src/progression/Coin.h"
#include "src/progression/GameProgressionDatabase.h"
#include "tests/src/gameplay/GameplayTestSupport.h"

namespace Zub {
namespace {

using Engine::SceneObject;
using Engine::Vector3;

class CollectablesTest : public Testing::GameplayTest {
protected:
    // A body that walks with a pick-up trigger around it.
    SceneObject* Picker(Vector3 at) {
        // The body is kinematic, so it stays where a test puts it and contact begins and ends only
        // through SetPosition.
        SceneObject* o = Make("Picker");
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<Engine::SphereCollider>()->SetIsTrigger(true);
        o->AddComponent<Gameplay::CollectablesPicker>();
        return o;
    }
    template <class T>
    T* Item(const std::string& name, Vector3 at) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::SphereCollider>()->SetIsTrigger(true);
        o->GetComponent<Engine::SphereCollider>()->SetRadius(0.25f);
        return o->AddComponent<T>();
    }
    Databases::GameProgressionDatabase* Db() {
        // Made on the first call and reused after that, so whether a scene has a database depends
        // on the test calling this.
        if (!db_) db_ = Make("Progress")->AddComponent<Databases::GameProgressionDatabase>();
        return db_;
    }
    Databases::GameProgressionDatabase* db_ = nullptr;
};

TEST_F(CollectablesTest, ACoinPaysItsCostOnceIntoTheSavedMoneyAndGoesAfterASecond) {
    // Called only for its effect: the database has to be in the scene before the coin pays.
    Db();
    auto* coin = Item<Gameplay::Coin>("Coin", {3, 0, 0});
    coin->_cost = 5;
    SceneObject* sparkle = Make("Sparkle", &coin->GameObject());
    sparkle->SetActive(false);
    coin->_pickEffect = sparkle;
    SceneObject* picker = Picker({0, 0, 0});
    int picks = 0;
    picker->GetComponent<Gameplay::CollectablesPicker>()->Picked.Subscribe([&](SceneObject* by) {
        EXPECT_EQ(by, picker);
        ++picks;
    });
    Frames(3);
    // Three frames at a distance of 3 show that the later pick comes from the move and not from
    // the setup.
    EXPECT_FALSE(coin->IsPicked());
    picker->GetTransform().SetPosition({3, 0, 0});
    Frames(3);
    EXPECT_TRUE(coin->IsPicked());
    EXPECT_TRUE(sparkle->ActiveSelf());
    EXPECT_FLOAT_EQ(Db()->Money.Value(), 5);
    // The fallback of -1 keeps a missing entry from passing as a saved amount.
    EXPECT_EQ(app->Settings().GetInt("Money", -1), 5);
    // Out and in again during its last second: nothing more.
    picker->GetTransform().SetPosition({0, 0, 0});
    // With 60 frames to a second, both moves end about 15 frames after the pick, still inside the
    // coin's last second; the 60 frames further down take it past that.
    Frames(6);
    picker->GetTransform().SetPosition({3, 0, 0});
    Frames(6);
    EXPECT_EQ(picks, 1);
    EXPECT_FLOAT_EQ(Db()->Money.Value(), 5);
    EXPECT_EQ(Count("Coin"), 1);
    Frames(60);
    EXPECT_EQ(Count("Coin"), 0);
}

TEST_F(CollectablesTest, AnItemIsPickedOnlyOnceAndANegativeLifetimeKeepsIt) {
    auto* coin = Item<Gameplay::Coin>("Keeper", {0, 0, 0});
    coin->_lifeTimeAfterPick = -1;
    SceneObject* by = Make("Hand");
    coin->Pick(by);
    try {
        coin->Pick(by);
        // FAIL leaves the test, so a second pick that returns quietly cannot pass.
        FAIL() << "picked twice";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Already picked!");
    }
    // Two seconds, twice the time after which the coin in the test above is gone.
    Frames(120);
    EXPECT_EQ(Count("Keeper"), 1);
    // Without a progression database the coin has nowhere to pay to and still works.
    EXPECT_TRUE(coin->IsPicked());
}

TEST_F(CollectablesTest, AHealRestoresThePickersHealthWhichItMustHave) {
    Gameplay::Health* health = MakeHealth("Runner", 100);
    // Leaves 40 points, so the 30 handed over give at least 70, whatever the health adds on top.
    health->ApplyDamage(nullptr, 60);
    auto* cure = Item<InstantCureBonus>("Cure", {0, 0, 0});
    cure->_healPoints = 30;
    cure->Pick(&health->GameObject());
    // How far a heal goes is the health's rule; the pick-up only hands it over.
    EXPECT_GE(health->CurrentPoints(), 70);

    auto* nobody = Item<InstantCureBonus>("Cure2", {0, 0, 0});
    // Heal points are set here so that the missing health is the only possible reason for the
    // failure.
    nobody->_healPoints = 30;
    EXPECT_THROW(nobody->Pick(Make("No Health")), Utilities::NotFoundError);
    // The reverse case: the receiver has a health, but the heal points are left at their default.
    auto* empty = Item<InstantCureBonus>("Cure3", {0, 0, 0});
    try {
        empty->Pick(&health->GameObject());
        FAIL() << "healed by nothing";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Heal points should be positive!");
    }
}

TEST_F(CollectablesTest, AMagnetPullsTowardThePlayerFasterEveryFrameFromTheFirstContact) {
    SceneObject* player = Make("Player");
    player->GetTransform().SetPosition({0, 0, 100});
    player->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    player->AddComponent<Engine::SphereCollider>();
    player->AddComponent<Player>();
    auto* magnet = Item<Gameplay::MagnetizeToPlayer>("Gem", {0, 0, 0});
    Frames(5);
    EXPECT_EQ(magnet->GetTransform().Position(), (Vector3{0, 0, 0}));
    // The player passes by: the pull starts.
    player->GetTransform().SetPosition({0, 0, 0.5f});
    Frames(2);
    // The player is far off again, so contact has ended and the gem cannot arrive; the pull must
    // go on by itself.
    player->GetTransform().SetPosition({0, 0, 100});
    ASSERT_TRUE(magnet->IsPulling());
    for (int i = 0; i < 99; ++i) Frame();
    float step = magnet->LastStep().Magnitude();
    // Each frame's step is one percent longer than the last: 0.1 * 1.01^100 is about 0.27. One
    // frame more or less changes that by under 0.003, so the tolerance absorbs the frames spent at
    // first contact.
    EXPECT_NEAR(step, 0.1f * std::pow(1.01f, 100.0f), 0.01f);
    EXPECT_NEAR(step, 0.27f, 0.01f);
    EXPECT_NEAR(magnet->LastStep().Normalized().z, 1, 1e-4f);
    // Steps growing from 0.1 to 0.27 over about 100 frames add up to roughly 17.
    EXPECT_GT(magnet->GetTransform().Position().z, 15);
}

}  // namespace
}  // namespace Zub
