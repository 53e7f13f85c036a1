/*
 * Checks how the progression database reads, corrects and saves progress. The counters live in
 * app->Save() and the coins in app->Settings() under "Money", so tests prepare or inspect those
 * stores directly and compare them with the live values. The usual path is to write a store,
 * Load() a level scene, change a value or push RunningState and then WinState, and look again.
 * Db() finds the database of the current scene, so after a reload it reads what the previous
 * scene's database left in the stores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/persist/StoredSettings.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;
using Databases::GameProgressionDatabase;

class ProgressionDatabaseTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        // Replaces nothing from the base setup but adds the Duel_1 scene that its build list
        // already names. The level is numbered 7, unlike the 1 in the scene name, so a recorded 7
        // can only come from the _sceneNumber field.
        WriteLevelScene(R"({"name": "Level", "components": [{"type": "Level", "_sceneNumber": 7}]})");
    }
    // Reads the store, not the live database. The fallback of -1 tells a missing key from a stored
    // 0.
    int StoredCoins() { return app->Settings().GetInt("Money", -1); }
};

TEST_F(ProgressionDatabaseTest, AFirstLaunchStartsFromTheDefaults) {
    Load();
    Frame();
    EXPECT_EQ(Db()->PassedLevels.Value(), 0);
    EXPECT_EQ(Db()->Reloads.Value(), 0);
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 0);
    EXPECT_FLOAT_EQ(Db()->Money.Value(), 0);
    // The level's number is recorded before the first frame; it is 1 until then.
    EXPECT_EQ(LoadInt("LastSceneNumber"), 7);
}

TEST_F(ProgressionDatabaseTest, StoredCountersThatCannotBeRightAreSetAsideNotPlayedWith) {
    SaveInt("PassedLevels", -5);
    SaveInt("LastSceneNumber", -7);
    app->Save().Save("ReloadsCount", std::string("3"));  // another type: a question for the caller, kept
    ::testing::internal::CaptureStderr();
    Load();
    Frame();
    EXPECT_EQ(Db()->PassedLevels.Value(), 0);
    Push<RunningState>();
    Push<WinState>();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"PassedLevels\" is -5, outside 0 to"), std::string::npos) << err;
    // The win counts from the corrected 0, giving 1; counting from the stored -5 would give -4.
    EXPECT_EQ(Db()->PassedLevels.Value(), 1);
    EXPECT_EQ(LoadInt("PassedLevels"), 1);
}

// Stored values are held to the rules of authored ones: anything that is not a whole number in
// range is set aside with a line naming it, and the default is played, never a guess.
TEST_F(ProgressionDatabaseTest, StoredValuesThatAreNotExactlyWholeNumbersAreSetAsideWithALine) {
    struct Case {
        const char* name;
        // Run inside the loop, not while the table is built, because both stores are wiped before
        // each case.
        std::function<void()> store;
        const char* key;
        int expected;
        const char* line;  // nullptr: read without a word
    };
    // The lambdas below hold these references, which works because the loop loads scenes but never
    // restarts the application.
    auto& save = app->Save();
    auto& settings = app->Settings();
    const std::vector<Case> cases = {
        {"a fraction", [&] { save.Save("PassedLevels", 4.7); }, "PassedLevels", 0,
         "\"PassedLevels\" holds 4.7, not a whole number"},
        {"text", [&] { save.Save("PassedLevels", std::string("4")); }, "PassedLevels", 0,
         "\"PassedLevels\" holds \"4\", not a whole number"},
        {"a bool", [&] { save.Save("PassedLevels", true); }, "PassedLevels", 0,
         "\"PassedLevels\" holds true"},
        {"a list", [&] { save.Save("PassedLevels", std::vector<int>{4}); }, "PassedLevels", 0,
         "\"PassedLevels\" holds [4]"},
        {"beyond an int", [&] { save.Save("PassedLevels", std::int64_t{1} << 40); }, "PassedLevels", 0,
         "\"PassedLevels\" holds 1099511627776"},
        {"a whole number written as a float", [&] { save.Save("PassedLevels", 4.0); }, "PassedLevels", 4,
         nullptr},
        {"coins as a fraction", [&] { settings.SetFloat("Money", 4.7f); }, "Money", 0, "\"Money\" is 4.7"},
        {"coins as text", [&] { settings.SetString("Money", "120"); }, "Money", 0,
         "\"Money\" holds the text \"120\""},
        {"coins beyond an int", [&] { settings.SetFloat("Money", 1e12f); }, "Money", 0,
         "\"Money\" is 1e+12, not a whole number"},
        {"coins as NaN", [&] { settings.SetFloat("Money", std::nanf("")); }, "Money", 0,
         "\"Money\" holds nothing"},
        {"coins", [&] { settings.SetInt("Money", 120); }, "Money", 120, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are emptied, whichever one the case uses: a bad value left from the case
        // before would add its own line and break the count of one below.
        save.DeleteAll();
        settings.DeleteAll();
        c.store();
        ::testing::internal::CaptureStderr();
        Load();
        Frame();
        // The cast drops fractions, but it cannot hide a failure: coins of 4.7 taken as they are
        // would give 4, not the expected 0.
        const int value = std::string(c.key) == "Money" ? static_cast<int>(Db()->Money.Value())
                                                        : Db()->PassedLevels.Value();
        EXPECT_EQ(value, c.expected);
        Db()->PassedLevels.Value();  // a second read says nothing more
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.line) {
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
            // One line covers the load, the frame and both reads, so a bad value is reported once
            // and not at each read.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("set it aside and used the default"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// A counter at the top of its range stays there: one more win must not wrap it to a negative
// number that reads as no progress at all.
TEST_F(ProgressionDatabaseTest, ACounterAtItsTopStaysThereThroughAWin) {
    SaveInt("PassedLevels", INT_MAX);
    Load();
    Frame();
    // Set on the live value because a launch starts this counter at 0, and one win could not bring
    // it near its top.
    Db()->CompletedLevelsPerSession.SetValue(INT_MAX);
    EXPECT_EQ(GameProgressionDatabase::LevelNumber(Db()), INT_MAX);
    Push<RunningState>();
    Push<WinState>();
    EXPECT_EQ(Db()->PassedLevels.Value(), INT_MAX);
    EXPECT_EQ(LoadInt("PassedLevels"), INT_MAX);
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), INT_MAX);
    // Without a database the level number is 1, the same as with no progress.
    EXPECT_EQ(GameProgressionDatabase::LevelNumber(nullptr), 1);
}

TEST_F(ProgressionDatabaseTest, OnlyAWinCountsALevel) {
    Load();
    Push<RunningState>();
    Push<LoseState>();
    // Each round ends in a reload, so the next RunningState is pushed onto the state machine of a
    // new scene.
    Reload();
    Push<RunningState>();
    Push<DrawState>();
    Reload();
    EXPECT_EQ(Db()->PassedLevels.Value(), 0);
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 0);
    Push<RunningState>();
    Push<WinState>();
    Push<DrawState>();  // a draw after the win changes nothing more
    EXPECT_EQ(Db()->PassedLevels.Value(), 1);
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 1);
    // Two reloads have run through the scene loader by now, and this counter still reads 0.
    EXPECT_EQ(Db()->Reloads.Value(), 0);
}

TEST_F(ProgressionDatabaseTest, CoinsAreStoredRoundedHalvesToEvenAndReadBackInTheNextScene) {
    struct Case {
        float coins;
        int stored;
    };
    Load();
    // The pair 10.5 and 11.5 pins the rule: rounding halves up would store 11 and 12, cutting the
    // fraction 10 and 11, and halves to even 10 and 12.
    for (const Case& c :
         {Case{10.5f, 10}, Case{11.5f, 12}, Case{2.4f, 2}, Case{-2.5f, -2}, Case{99.75f, 100}}) {
        SCOPED_TRACE(c.coins);
        Db()->Money.SetValue(c.coins);
        EXPECT_EQ(StoredCoins(), c.stored);
        // The next scene's database has to take its coins from the store, so the value read below
        // is the rounded one.
        Reload();
        EXPECT_FLOAT_EQ(Db()->Money.Value(), static_cast<float>(c.stored));
    }
}

TEST_F(ProgressionDatabaseTest, QuittingStoresTheCoinsOnceMore) {
    // File stores let the saved values outlast the restart, which replaces the running
    // application.
    UseFileStores();
    Load();
    Db()->Money.SetValue(10.5f);
    // The 3 is a marker: if quitting did not store the live 10.5 again, as 10, the new run would
    // still read 3.
    app->Settings().SetInt("Money", 3);  // written behind the database's back
    Restart();                           // quits first
    EXPECT_EQ(StoredCoins(), 10);
}

TEST_F(ProgressionDatabaseTest, EveryMoneyChangeIsHeardFromAnyScene) {
    std::vector<float> heard;
    // Subscribed once, before any scene is loaded, and not tied to a single database.
    auto id = GameProgressionDatabase::AnyMoneyChanged.Subscribe([&](float v) { heard.push_back(v); });
    Load();
    Db()->Money.SetValue(5);
    Reload();
    Db()->Money.SetValue(Db()->Money.Value() + 2.5f);
    GameProgressionDatabase::AnyMoneyChanged.Unsubscribe(id);
    // Listeners get the exact amount: 5 is read back after the reload and 5 + 2.5 is heard as 7.5,
    // though the store only keeps whole coins. Exactly two entries also show that loading stored
    // coins is not announced as a change.
    EXPECT_EQ(heard, (std::vector<float>{5, 7.5f}));
}

TEST_F(ProgressionDatabaseTest, TheSessionCounterStartsAgainWithEveryLaunchButPassedLevelsStay) {
    UseFileStores();
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        Load();
        EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 0);
        for (int win = 0; win < 2; ++win) {
            Push<RunningState>();
            Push<WinState>();
            Reload();
        }
        // Later loads of the same launch keep counting.
        EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 2);
        // Two wins a launch: 2 after the first, 4 after the second, while the session counter
        // reads 2 both times.
        EXPECT_EQ(Db()->PassedLevels.Value(), 2 * (launch + 1));
        Restart();
    }
}

TEST_F(ProgressionDatabaseTest, ALaunchWhoseFirstSceneHasNoDatabaseKeepsTheCounter) {
    UseFileStores();
    Load();
    Push<RunningState>();
    Push<WinState>();
    Restart();
    // The menu has no database, so the launch's first scene passes without a reset. The level
    // scene is then the second load and keeps the 1 from before the restart.
    app->LoadSceneNow("Menu");
    Load();
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 1);
}

TEST_F(ProgressionDatabaseTest, ClearWipesStoredSettingsAndProgressButNotTheLevelChoice) {
    Load();
    Db()->Money.SetValue(40);
    Push<RunningState>();
    Push<WinState>();
    app->Settings().SetInt("SoundOn", 1);
    SaveInt("LastShuffledIndexLevels", 3);
    GameProgressionDatabase::Clear();
    EXPECT_EQ(Db()->PassedLevels.Value(), 0);
    EXPECT_EQ(Db()->LastSceneNumber.Value(), 1);
    EXPECT_EQ(Db()->CompletedLevelsPerSession.Value(), 0);
    // Clear leaves 0 under the key; had the key been removed, the fallback would give -1.
    EXPECT_EQ(StoredCoins(), 0);
    EXPECT_FALSE(app->Settings().HasKey("SoundOn"));
    EXPECT_EQ(LoadInt("LastShuffledIndexLevels"), 3);
    // The live database forgot its coins too, so quitting does not bring them back.
    app->Quit();
    EXPECT_EQ(StoredCoins(), 0);
}

TEST_F(ProgressionDatabaseTest, TheSceneNumberIsRecordedOnlyWhereThereIsALevel) {
    WriteLevelScene(R"({"name": "Level", "components": [{"type": "Level"}]})", 1);
    WriteLevelScene("", 2);
    // The setup lists one level scene only, so Duel_2 has to be added to the build list before it
    // can be loaded.
    WriteBuild(2);
    Load(1);
    Frame();
    EXPECT_EQ(Db()->LastSceneNumber.Value(), -1);  // a level without a number
    // A marker that must survive the next load: a scene without a level may not write even -1 over
    // it.
    SaveInt("LastSceneNumber", 4);
    Load(2);
    Frame();
    EXPECT_EQ(Db()->LastSceneNumber.Value(), 4);
}

TEST_F(ProgressionDatabaseTest, TimeCountsFromTheSceneLoad) {
    // These frames come before the load and must not count; the 30 after it at 0.1 s make the 3.0.
    Frames(30);
    Load();
    Frames(30, 0.1f);
    EXPECT_NEAR(Db()->TimeElapsedFromSceneLoad(), 3.0, 1e-4);
}

TEST_F(ProgressionDatabaseTest, TheFacadeNeverMakesADatabase) {
    app->LoadSceneNow("Menu");
    EXPECT_EQ(CommonGameplayFacade::_db(), nullptr);
    // Asked twice, since a first call that made a database would return it on the second.
    EXPECT_EQ(CommonGameplayFacade::_db(), nullptr);
    EXPECT_EQ(scene().FindFirst<GameProgressionDatabase>(), nullptr);
}

// Coins changed while another application is current are read from and saved in the stores of
// the database's own application, and heard by that application's listeners only.
TEST_F(ProgressionDatabaseTest, CoinsChangedWhileAnotherApplicationRunsAreSavedInTheirOwnStores) {
    app->Settings().SetInt("Money", 7);
    Load();
    // Taken while the test's own application is current; the changes below go through this
    // pointer, not through a new lookup.
    GameProgressionDatabase* db = Db();
    std::vector<float> heard;
    auto id = GameProgressionDatabase::AnyMoneyChanged.Subscribe([&](float v) { heard.push_back(v); });
    {
        Engine::Testing::OtherApplication other;
        std::vector<float> heardThere;
        GameProgressionDatabase::AnyMoneyChanged.Subscribe([&](float v) { heardThere.push_back(v); });
        EXPECT_FLOAT_EQ(db->Money.Value(), 7);
        db->Money.SetValue(10.5f);
        EXPECT_EQ(StoredCoins(), 10);
        // The other application's store has no "Money" key at all, hence the fallback.
        EXPECT_EQ(other.App().Settings().GetInt("Money", -1), -1);
        EXPECT_TRUE(heardThere.empty());
        other.End();
        db->Money.SetValue(11.5f);
        EXPECT_TRUE(heardThere.empty());
    }
    // The change made after other.End() still reached this store: 11.5 rounds to 12.
    EXPECT_EQ(StoredCoins(), 12);
    EXPECT_EQ(heard, (std::vector<float>{10.5f, 11.5f}));
    GameProgressionDatabase::AnyMoneyChanged.Unsubscribe(id);
    // A listener of one run hears nothing of the next.
    Restart();
    Load();
    Db()->Money.SetValue(3);
    EXPECT_EQ(heard, (std::vector<float>{10.5f, 11.5f}));
}

}  // namespace
}  // namespace Zub::Testing
