/*
 * Follows reward coins from the spawner through their flight to the coin icon and back to their
 * pool. A bunch bursts outwards, lands and reports completion but pays nothing; a stream pays its
 * count once after a delay; a single spawn can pay on landing if its settings ask for it. The
 * fixture writes the settings, loads the level and records the direction of each bunch coin, while
 * the tests wait and then read positions, money, icon punches and vibrations. Settings have to be
 * written before the level is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/gameplay/PoolHub.h"
#include "src/ui/FlyingUIPoolMember.h"
#include "tests/src/ui/RewardLoopTest.h"

namespace Zub::Testing {
namespace {

class FlyingUITest : public RewardLoopTest {
protected:
    // Loads the level; the spawner's bunch coins are counted by direction.
    void Begin() {
        Load();
        Frame();
        // Some tests set up and begin several times, and the directions of the previous round must
        // not carry over.
        angles.clear();
        Spawner()->BunchCoinStarted.Subscribe([this](float angle) { angles.push_back(angle); });
    }
    // Finds only coins in flight or lying where they landed; those back in the pool are inactive
    // and need the search's true argument.
    std::vector<Engine::SceneObject*> ActiveCoins() {
        std::vector<Engine::SceneObject*> out;
        for (auto* m : scene().FindAll<FlyingUIPoolMember>()) out.push_back(&m->GameObject());
        return out;
    }
    std::vector<float> angles;
};

TEST_F(FlyingUITest, ABunchStartsItsCoinsOnWholeRadianStepsAndCompletesAfterTheLongestFlight) {
    struct Case {
        const char* count;
        std::vector<float> angles;
    };
    // The step is 180 divided by the count, cut to a whole number: 180 / 7 = 25.7 gives 25, so the
    // last of seven coins starts at 6 * 25 = 150.
    const std::vector<Case> cases = {
        {"[10, 10]", {0, 18, 36, 54, 72, 90, 108, 126, 144, 162}},
        {"[7, 7]", {0, 25, 50, 75, 100, 125, 150}},
        {"[0, 0]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        WriteBunch(c.count);
        Begin();
        // A negative time means that completion has not been reported yet.
        double completedAt = -1;
        const double start = app->Time();
        Spawner()->SpawnBunch({270, 480, 0}, [&] { completedAt = app->Time(); });
        EXPECT_EQ(angles, c.angles);
        EXPECT_EQ(ActiveCoins().size(), c.angles.size());  // taken from the pool at once
        Wait(1.35f);
        EXPECT_LT(completedAt, 0);
        Wait(0.1f);
        // The same time holds for the empty bunch, so completion depends on the longest possible
        // flight and not on the coins actually landing.
        EXPECT_NEAR(completedAt - start, 1.4, 0.015);  // 0.6 + 0.8, the longest a coin can take
        EXPECT_EQ(IconPunch()->Plays(), static_cast<int>(c.angles.size()));
        EXPECT_FLOAT_EQ(Money(), 0);  // the bunch only shows coins
    }
}

TEST_F(FlyingUITest, BunchCoinsBurstOutThenLandOnTheIconAndGoBackToTheirPoolLater) {
    WriteBunch("[3, 3]", "[0.3, 0.3]", "[0.4, 0.4]");
    Begin();
    Engine::SceneObject* icon = scene().FindObject("Coin Icon");
    const Engine::Vector3 from{270, 480, 0};
    Spawner()->SpawnBunch(from);
    std::vector<Engine::SceneObject*> coins = ActiveCoins();
    ASSERT_EQ(coins.size(), 3u);
    // At half its time an in-out sine has covered exactly half the way, so the distances checked
    // below are half of each coin's full reach.
    Wait(0.15f);  // half way through the burst (in-out sine)
    for (size_t i = 0; i < coins.size(); ++i) {
        const float angle = angles[i];
        const Engine::Vector3 p = coins[i]->GetTransform().Position();
        const float d = std::hypot(p.x - from.x, p.y - from.y);
        EXPECT_GE(d, 25.0f);
        EXPECT_LE(d, 56.0f);
        // The directions are used as radians and run far beyond a full turn, so sine and cosine
        // bring them into the range atan2 returns. For three coins the second is 60, which becomes
        // about -2.83.
        EXPECT_NEAR(std::atan2(p.y - from.y, p.x - from.x), std::atan2(std::sin(angle), std::cos(angle)),
                    1e-3);
        EXPECT_NEAR(coins[i]->GetTransform().LocalScale().x, 1.1f, 0.02f);
    }
    // Now 0.75 s have passed, just beyond the 0.3 s burst plus the 0.4 s flight.
    Wait(0.6f);
    for (Engine::SceneObject* coin : coins) {
        EXPECT_NEAR(coin->GetTransform().Position().x, icon->GetTransform().Position().x, 0.01f);
        EXPECT_NEAR(coin->GetTransform().Position().y, icon->GetTransform().Position().y, 0.01f);
        EXPECT_NEAR(coin->GetTransform().LocalScale().x, 0.7f, 1e-3f);
        EXPECT_TRUE(coin->ActiveSelf());  // left where it landed
    }
    // Brings the total to 3.15 s, past the lifetime.
    Wait(2.4f);  // the kind's lifetime is 3 s of real time
    for (Engine::SceneObject* coin : coins) EXPECT_FALSE(coin->ActiveSelf());
    PoolHub* hub = Core::CommonGameplayFacade::_poolHub();
    EXPECT_EQ(hub->PoolCount(), 1u);
}

TEST_F(FlyingUITest, LaterBunchesFlyTheCoinsThePoolAlreadyHas) {
    Begin();
    Spawner()->SpawnBunch({270, 480, 0});
    const size_t made = scene().FindAll<FlyingUIPoolMember>(true).size();
    EXPECT_GE(made, 10u);
    Wait(3.1f);  // every coin is back in the pool
    for (int i = 0; i < 3; ++i) {
        Spawner()->SpawnBunch({270, 480, 0});
        Wait(3.1f);
    }
    // Counts the inactive coins too, so an unchanged number means that the later bunches made no
    // new ones.
    EXPECT_EQ(scene().FindAll<FlyingUIPoolMember>(true).size(), made);
}

TEST_F(FlyingUITest, ABunchVibratesOnTheBurstAndTheLandingsAtMostEveryThirdOfASecond) {
    WriteBunch("[10, 10]", "[0.3, 0.3]", "[0.4, 0.8]");
    Begin();
    Spawner()->SpawnBunch({270, 480, 0});
    // The last landing comes after at most 0.3 + 0.8 = 1.1 s, so the wait covers them all.
    Wait(1.5f);
    ASSERT_GE(Felt().size(), 2u);  // the burst, and landings spread over 0.4 s
    // The tiny allowance covers rounding in the difference of two times.
    for (size_t i = 1; i < Felt().size(); ++i) EXPECT_GE(Felt()[i].time - Felt()[i - 1].time, 0.3 - 1e-6);
    EXPECT_EQ(Felt()[0].durationMs, 25);
    EXPECT_EQ(Felt()[0].amplitude, 90);
}

TEST_F(FlyingUITest, AStreamPaysItsCountOnceAfterItsRealTimeDelayWhateverTheTimeScale) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        SetUp();
        Begin();
        app->SetTimeScale(timeScale);
        Spawner()->Spawn({100, 100, 0}, 5, true);
        EXPECT_EQ(ActiveCoins().size(), 5u);
        // The payment falls between 0.55 s and 0.65 s, also with the game clock stopped.
        Wait(0.55f);
        EXPECT_FLOAT_EQ(Money(), 0);
        Wait(0.1f);
        EXPECT_FLOAT_EQ(Money(), 5);
        // Long enough for the coins to finish, to show that their landings add nothing to the sum
        // already paid.
        Wait(2);
        EXPECT_FLOAT_EQ(Money(), 5);
    }
}

TEST_F(FlyingUITest, AStreamCoinFliesToTheIconAndPaysPerCoinWhenItsSettingsSaySo) {
    Begin();
    // The app's assets own the settings and the test only borrows the pointer, so the object
    // outlives the coin that uses it.
    auto* perCoin = static_cast<Gameplay::FlyingUISpawnSettings*>(
        app->Assets().Add("gen/perCoin", std::make_unique<Gameplay::FlyingUISpawnSettings>()));
    perCoin->needMoneyChange = true;
    perCoin->moneyAddPerEach = 3;
    perCoin->swift = {10, 0, 0};
    auto* icon = scene().FindObject("Coin Icon")->GetComponent<FlyingUIIcon>();
    Spawner()->Spawn({100, 200, 0}, true, perCoin);
    Engine::SceneObject* coin = ActiveCoins().front();
    // The settings' offset of 10 is added to the spawn point's 100.
    EXPECT_NEAR(coin->GetTransform().Position().x, 110, 1e-3f);
    EXPECT_NEAR(coin->GetTransform().LocalScale().x, 1, 1e-3f);
    // The flight takes about half a second: nothing is paid at 0.45 s, and the 3 are there at 0.52
    // s.
    Wait(0.45f);
    EXPECT_FLOAT_EQ(Money(), 0);
    Wait(0.07f);
    EXPECT_FLOAT_EQ(Money(), 3);
    EXPECT_NEAR(coin->GetTransform().Position().x, icon->GetTransform().Position().x, 0.01f);
    EXPECT_NEAR(coin->GetTransform().LocalScale().x, 0.5f, 1e-3f);
    EXPECT_TRUE(icon->_punch.IsActive());
}

TEST_F(FlyingUITest, ACoinHandedOutAgainMidFlightPaysForTheInterruptedFlightAtOnce) {
    Begin();
    auto* perCoin = static_cast<Gameplay::FlyingUISpawnSettings*>(
        app->Assets().Add("gen/perCoin", std::make_unique<Gameplay::FlyingUISpawnSettings>()));
    perCoin->needMoneyChange = true;
    Spawner()->Spawn({100, 200, 0}, true, perCoin);
    auto* member = scene().FindFirst<FlyingUIPoolMember>();
    Wait(0.2f);
    ASSERT_TRUE(member->_isMoving);
    // Starts the coin again as reuse would, 0.2 s into its flight. The first flight's money is
    // paid inside this call, so handing a coin out early loses nothing.
    member->OnStartMove({}, {}, 0.5f, nullptr, perCoin);
    EXPECT_FLOAT_EQ(Money(), 1);
    // By now 0.71 s have passed since the first start, so the old flight would have landed too. A
    // total of 2 shows that it did not pay again.
    Wait(0.51f);
    EXPECT_FLOAT_EQ(Money(), 2);  // the new flight, once; the old one never lands
    Wait(1);
    EXPECT_FLOAT_EQ(Money(), 2);
}

TEST_F(FlyingUITest, WithoutBunchDataTheBunchFailsToTheRoutineHandlerAndNeverCompletes) {
    // Written before the level loads, this leaves the core settings without bunch data.
    WriteCore("");
    Begin();
    std::string error;
    Engine::SetUnobservedErrorHandler([&](std::exception_ptr e) {
        try {
            // The handler receives only an exception pointer, and rethrowing it is the way to
            // reach the message.
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            error = x.what();
        }
    });
    bool completed = false;
    // The call itself does not throw: the failure happens inside the routine and comes out through
    // the handler.
    Spawner()->SpawnBunch({0, 0, 0}, [&] { completed = true; });
    Wait(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(error, "CoreSettings: defaultBunchData is not set");
}

}  // namespace
}  // namespace Zub::Testing
