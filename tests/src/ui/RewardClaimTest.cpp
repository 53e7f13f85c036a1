#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "src/core/WinReward.h"
#include "src/progression/Level.h"
#include "src/ui/FinishScreenSceneLoader.h"
#include "tests/src/ui/RewardLoopTest.h"

namespace Zub::Testing {
namespace {

using Chunk = Utils::WinReward::RewardChunk;

TEST_F(RewardLoopTest, TheRewardGrowsByTheLastChunkThatHasStartedAtEachLevel) {
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        int level;
        float reward;
    };
    const Utils::WinReward construction;
    const std::vector<Case> cases = {
        {"no level counted", construction._chunks, 0, 50},
        {"below zero counts as none", construction._chunks, -3, 50},
        {"first level", construction._chunks, 1, 100},
        {"fifth level", construction._chunks, 5, 300},
        {"a bigger step from level 3", {{50, 0}, {100, 3}}, 4, 350},
        {"listed the other way round, the later chunk always wins", {{100, 3}, {50, 0}}, 4, 250},
        {"no chunk has started yet", {{100, 5}}, 4, 50},
        {"no chunks at all", {}, 7, 50},
        // A counter at its top is summed at once, not one level at a time.
        {"at the top of the counter", construction._chunks, INT_MAX, 50 + 50 * 2147483647.0f},
        {"a chunk that starts near the top",
         {{50, 0}, {100, INT_MAX - 1}},
         INT_MAX,
         50 + 50 * 2147483645.0f + 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::WinReward reward;
        reward._chunks = c.chunks;
        EXPECT_FLOAT_EQ(reward.GetRewardForCurrentLevel(c.level), c.reward);
    }
}

TEST_F(RewardLoopTest, TheLevelsRewardCountsThePassedLevelsAndItsMultiplier) {
    Load();
    Frame();
    auto* level = Core::CommonGameplayFacade::_level();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->Reward(), 50);  // before any win
    Push<Core::WinState>();
    EXPECT_FLOAT_EQ(level->Reward(), 100);  // the win is counted before any claim
    // The multiplier applies to the whole sum, the starting 50 included: 2 x (50 + 50) = 200.
    // Below, four passed levels with a multiplier of 1 give 50 + 4 x 50 = 250.
    level->RewardMultiplier.SetValue(2);
    EXPECT_FLOAT_EQ(level->Reward(), 200);
    Db()->PassedLevels.SetValue(4);
    level->RewardMultiplier.SetValue(1);
    EXPECT_FLOAT_EQ(level->Reward(), 250);
}

TEST_F(RewardLoopTest, APopupClaimWithoutItsAnimationLoadsInTheTapsFrameAndPaysThen) {
    // The fragment closes the claim object itself, adds the popup and its text, and leaves the
    // last component open, because WriteScene appends the closing brackets after it.
    WriteScene(
        R"("_isButton": true, "_popup": {"ref": "popup"}, "_popupLabel": {"ref": "popupText", "component": "Text"}}]},
                  {"id": "popup", "name": "Popup", "parent": "canvas", "active": false, "components": [
                  {"type": "RectTransform"}]}, {"id": "popupText", "name": "Popup Text", "parent": "popup", "components": [
                  {"type": "RectTransform"}, {"type": "Text", "raycastTarget": false)");
    Win();
    int loadingFrame = -1;
    float moneyThen = -1;
    std::string popupThen;
    // The values are taken inside the callback because after the frame the scene has been replaced
    // and its popup text with it. The starting values of -1 make the checks below fail if the
    // loading state is never pushed.
    Machine()->On<Core::SceneLoading>([&] {
        loadingFrame = app->FrameCount();
        moneyThen = StoredMoney();
        popupThen = scene().FindObject("Popup Text", true)->GetComponent<Engine::Text>()->text;
    });
    const int loadsBefore = app->ScenesLoaded();
    app->GetInput().PointerDown(kClaimButton);
    Frame();
    app->GetInput().PointerUp(kClaimButton);
    Frame();  // the click lands here, and so does the reload
    EXPECT_EQ(loadingFrame, app->FrameCount());
    EXPECT_EQ(app->ScenesLoaded(), loadsBefore + 1);
    EXPECT_EQ(moneyThen, 100);
    EXPECT_EQ(popupThen, "+100");
    EXPECT_FLOAT_EQ(Money(), 100);
    EXPECT_EQ(Count("reward"), 1);
}

// The coins of a win are owed in the save file from the frame its claim is on screen, so a game
// killed there (no quit, no scene load) pays them at its next launch, and only once.
TEST_F(RewardLoopTest, AShownWinOwesItsCoinsAtOnceAndTheNextLaunchPaysThemOnce) {
    UseFileStores();
    Win();
    EXPECT_FLOAT_EQ(app->Save().LoadExact("OwedReward", 0.0f), 100);
    EXPECT_FALSE(Claim()->IsRewarded());
    Restart(false);  // as a kill: nothing runs on the way out
    Load();
    Frame();
    EXPECT_EQ(StoredMoney(), 100);
    EXPECT_FLOAT_EQ(Money(), 100);
    EXPECT_FALSE(app->Save().HasKey("OwedReward"));
    Restart();
    Load();
    Frame();
    EXPECT_EQ(StoredMoney(), 100);
}

TEST_F(RewardLoopTest, RepeatedTapsClaimOnceAndPayOnce) {
    WriteScene(R"("_isButton": false, "_showClaimAnimation": true)");
    Win();
    Tap();
    // The second tap, away from the button, finds the reward already claimed and must change
    // nothing. Claiming and paying are separate steps here: the claim is marked at the tap, the
    // payment follows within the next 0.3 s.
    Tap({20, 20});
    EXPECT_TRUE(Claim()->IsClaimed());
    EXPECT_FALSE(Claim()->IsRewarded());
    Wait(0.3f);
    EXPECT_TRUE(Claim()->IsRewarded());
    EXPECT_FLOAT_EQ(Money(), 100);
    Tap();
    EXPECT_FALSE(Machine()->Was<Core::SceneLoading>());  // the claim waits 2 s before it loads
    Wait(2.1f);
    EXPECT_EQ(StoredMoney(), 100);
    // Asserted rather than expected, since the next line reads the first report and must not run
    // on an empty list.
    ASSERT_EQ(Count("reward"), 1);
    EXPECT_EQ(reports[0].second["amount"], 100);
    EXPECT_FLOAT_EQ(Money(), 100);  // the new scene starts with the money
}

TEST_F(RewardLoopTest, LeavingWithoutClaimingPaysWhenTheSceneStartsLoading) {
    for (bool throughAButton : {false, true}) {
        SCOPED_TRACE(throughAButton ? "another continue button" : "the scene loader");
        // Sets the fixture up again for each way of leaving, so that the second round does not
        // begin with the 100 paid in the first; the check for 0 below depends on it.
        SetUp();
        Win();
        EXPECT_FLOAT_EQ(Money(), 0);
        if (throughAButton) {
            Make("Next")->AddComponent<GoNextLevelOnClick>()->OnClick();
        } else {
            Loader()->ReloadCurrentScene();
        }
        Frame();  // the loader's routine pushes the loading state
        // Claim() may find nothing once the scene is being replaced, so the pointer is tested
        // before it is used.
        EXPECT_FALSE(Claim() && Claim()->IsClaimed());
        EXPECT_EQ(StoredMoney(), 100);
        EXPECT_EQ(Count("reward"), 1);
        Wait(1);
        EXPECT_FLOAT_EQ(Money(), 100);  // once, whatever follows
    }
}

TEST_F(RewardLoopTest, TheCoinsPayWhenTheBunchHasHadItsTimeAndTheSceneReloadsHalfASecondLater) {
    // Every flight takes at most 0.6 + 0.8 s.
    Win();
    Tap();
    EXPECT_TRUE(Claim()->IsClaimed());
    // The claim's own graphics are hidden at once.
    EXPECT_FLOAT_EQ(scene().FindObject("Claim")->GetComponent<Engine::Image>()->Alpha(), 0);
    const double claimedAt = app->Time();
    const int loadsBefore = app->ScenesLoaded();
    double paidAt = -1, loadingAt = -1;
    int punchesBeforePay = -1;
    // Steps 10 ms at a time to date the payment and the reload to within a frame or so. The 3 s
    // limit ends the loop if the reload never comes, and the checks below then fail on the -1
    // values.
    while (app->Time() - claimedAt < 3 && loadingAt < 0) {
        Frame(0.01f);
        if (paidAt < 0 && Claim()->IsRewarded()) {
            paidAt = app->Time();
            // The punches are read in the frame of the payment, because after the reload the
            // lookup would find the icon of the new scene with a count of its own.
            punchesBeforePay = IconPunch()->Plays();
        }
        if (app->ScenesLoaded() > loadsBefore) loadingAt = app->Time();
    }
    // 1.4 s is the sum of the longest sizing up, 0.6 s, and the longest move, 0.8 s, in the bunch
    // the fixture writes. The tolerance is three frames of 10 ms.
    EXPECT_NEAR(paidAt - claimedAt, 1.4, 0.03);
    EXPECT_NEAR(loadingAt - paidAt, 0.5, 0.03);
    EXPECT_EQ(punchesBeforePay, 10);  // every coin had landed by then
    EXPECT_FLOAT_EQ(Money(), 100);
    EXPECT_EQ(Count("reward"), 1);
}

}  // namespace
}  // namespace Zub::Testing
