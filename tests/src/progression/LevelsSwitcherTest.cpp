#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "tests/src/progression/LevelSceneTest.h"

namespace Zub::Testing {

// An ordinary component placed before the switcher in the scene file; notes whether the level
// was already there when it was enabled.
class LevelWitness : public Engine::Behaviour {
public:
    static inline bool sawLevel = false;
    void OnEnable() override { sawLevel = GetScene().FindObject("T0") != nullptr; }
};

namespace {

using namespace Zub::Core;
using Gameplay::LevelsSwitcher;

const char* kIndexKey = "LastShuffledIndexLevels";
const char* kWinKey = "IsLastLevelWinLevels";

class LevelsSwitcherTest : public LevelSceneTest {
protected:
    // Progress as a previous session left it; -1 leaves the key unset.
    void Saved(int passed, int lastIndex, int lastWin) {
        if (passed >= 0) SaveInt("PassedLevels", passed);
        if (lastIndex > -2) SaveInt(kIndexKey, lastIndex);
        if (lastWin >= 0) app->Save().Save(kWinKey, lastWin == 1);
    }
    // The indices built over `loads` loads that all start from the same saved progress.
    std::set<int> BuiltFrom(int loads, int passed, int lastIndex, int lastWin) {
        std::set<int> built;
        for (int i = 0; i < loads; ++i) {
            Saved(passed, lastIndex, lastWin);
            Load();
            built.insert(Built());
        }
        return built;
    }
    // Plays the level built now to a win or a loss and continues into the next load.
    void Finish(bool won) {
        Push<RunningState>();
        if (won) {
            Push<WinState>();
        } else {
            Push<LoseState>();
        }
        Reload();
    }
};

TEST_F(LevelsSwitcherTest, LevelsFollowTheWinsInListOrderAndALossRebuildsTheSameLevel) {
    WriteSwitcherProject(5);
    std::vector<int> trace;
    std::vector<std::pair<int, std::string>> events;
    auto id =
        LevelsSwitcher::LevelBuilt.Subscribe([&](int i, std::string name) { events.emplace_back(i, name); });
    Load();
    trace.push_back(Built());
    for (bool won : {true, true, false, false, true, true, true}) {
        Finish(won);
        trace.push_back(Built());
    }
    LevelsSwitcher::LevelBuilt.Unsubscribe(id);
    const std::vector<int> inOrder(trace.begin(), trace.end() - 1);
    EXPECT_EQ(inOrder, (std::vector<int>{0, 1, 2, 2, 2, 3, 4}));
    EXPECT_NE(trace.back(), 4);  // all passed: a random level other than the last one
    EXPECT_EQ(Db()->PassedLevels.Value(), 5);
    ASSERT_EQ(events.size(), trace.size());
    EXPECT_EQ(events[1], (std::pair<int, std::string>{1, "T1"}));
    EXPECT_NE(scene().FindObject("T" + std::to_string(trace.back())), nullptr);
}

TEST_F(LevelsSwitcherTest, ProgressSurvivesARestartAndAWinWithoutReloadStillCounts) {
    UseFileStores();
    WriteSwitcherProject(5);
    Load();
    Finish(true);
    EXPECT_EQ(Built(), 1);
    Restart();
    Load();
    EXPECT_EQ(Built(), 1);  // restarted before winning: the same level
    Push<RunningState>();
    Push<WinState>();
    Restart();  // closed on the win screen
    Load();
    EXPECT_EQ(Built(), 2);
}

TEST_F(LevelsSwitcherTest, TheLevelExistsBeforeOrdinaryComponentsAreEnabled) {
    WriteTemplates(1);
    WriteLevelScene(R"({"name": "Witness", "components": [{"type": "LevelWitness"}]},
                       {"name": "Switcher", "components": [{"type": "LevelsSwitcher"}]})");
    LevelWitness::sawLevel = false;
    Load();
    EXPECT_TRUE(LevelWitness::sawLevel);
    EXPECT_EQ(Built(), 0);
    // The built level is a root object of the scene.
    EXPECT_EQ(Switcher()->BuiltLevel()->ParentObject(), nullptr);
}

// One saved progress, a switcher, and the indices that may be built from there.
struct Choice {
    std::string name;
    int templates;
    std::string switcher;
    int passed, lastIndex, lastWin;
    std::set<int> built;
    int savedIndexAfter;  // -100: whatever was built
};
void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class LevelChoice : public LevelsSwitcherTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(LevelChoice, BuildsOneOfTheExpectedLevels) {
    const Choice& c = GetParam();
    WriteSwitcherProject(c.templates, c.switcher);
    // Random picks get enough draws to show every candidate.
    const int loads = c.built.size() > 1 ? 200 : 3;
    EXPECT_EQ(BuiltFrom(loads, c.passed, c.lastIndex, c.lastWin), c.built);
    if (c.savedIndexAfter != -100) {
        EXPECT_EQ(LoadInt(kIndexKey), c.savedIndexAfter);
    } else {
        EXPECT_EQ(LoadInt(kIndexKey), Built());
    }
    if (Switcher()->_debugCurrentLevel < 1) {
        EXPECT_FALSE(app->Save().Load(kWinKey, true));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelChoice,
    ::testing::Values(
        Choice{"fresh install", 5, "", -1, -2, -1, {0}, 0},
        Choice{"after a win, the next in order", 5, "", 2, 1, 1, {2}, 2},
        Choice{"after a loss, the same level", 5, "", 2, 2, 0, {2}, 2},
        Choice{"all passed, random loop, distance 0: not the last", 5, "", 5, 4, 1, {0, 1, 2, 3}, -100},
        Choice{"random loop, distance 1 around 2", 5, R"("_randomMinDistance": 1)", 7, 2, 1, {0, 4}, -100},
        Choice{"random loop from the second level", 5, R"("minRepeatLevel": 2)", 5, 4, 1, {1, 2, 3}, -100},
        Choice{"sequential loop, 10 levels from the third: P 9",
               10,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 3)",
               9,
               8,
               1,
               {9},
               9},
        Choice{"sequential loop: P 10",
               10,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 3)",
               10,
               9,
               1,
               {4},
               4},
        Choice{"sequential loop: P 15",
               10,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 3)",
               15,
               8,
               1,
               {9},
               9},
        Choice{"sequential loop: P 16",
               10,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 3)",
               16,
               9,
               1,
               {2},
               2},
        Choice{"debug level, whatever the progress, saving nothing",
               5,
               R"("_debugCurrentLevel": 3)",
               1,
               4,
               1,
               {2},
               4},
        // Too few levels for the distance: the levels next to the last one become candidates.
        Choice{
            "random loop with no level far enough", 3, R"("_randomMinDistance": 1)", 3, 1, 1, {0, 2}, -100},
        // Only one level to loop over: it is played again.
        Choice{"random loop over the last level only", 2, R"("minRepeatLevel": 2)", 2, 1, 1, {1}, 1},
        // A first replayed level beyond the list: the loop keeps to the last level.
        Choice{"sequential loop from beyond the list",
               5,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 9)",
               6,
               4,
               1,
               {4},
               4},
        Choice{"random loop from beyond the list", 5, R"("minRepeatLevel": 9)", 6, 2, 1, {4}, 4},
        Choice{"sequential loop from level 0 or below counts from the first",
               5,
               R"("_isRandomOnLoop": false, "minRepeatLevel": 0)",
               7,
               1,
               1,
               {2},
               2},
        // The list became shorter than the saved index: chosen afresh as after a win.
        Choice{"saved index beyond the list after a loss", 5, "", 3, 7, 0, {3}, 3},
        Choice{"saved index beyond the list, all passed", 3, "", 9, 6, 0, {0, 1, 2}, -100}),
    [](const ::testing::TestParamInfo<Choice>& info) {
        std::string n;
        for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(LevelsSwitcherTest, TheDebugLevelLeavesTheSavedWinFlagAsItIs) {
    WriteSwitcherProject(5, R"("_debugCurrentLevel": 3)");
    Saved(1, 0, 0);
    Load();
    Push<RunningState>();
    Push<WinState>();
    EXPECT_FALSE(app->Save().Load(kWinKey, true));
    EXPECT_EQ(LoadInt(kIndexKey), 0);
}

TEST_F(LevelsSwitcherTest, ATemplateThatFailsToBuildIsReplacedByAnother) {
    WriteTemplates(3, {1});
    WriteLevelScene(R"({"name": "Switcher", "components": [{"type": "LevelsSwitcher"}]})");
    std::set<int> built;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i) {
        Saved(1, 0, 1);
        Load();
        built.insert(Built());
        EXPECT_NE(Switcher()->BuiltLevel(), nullptr);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(built, (std::set<int>{0, 2}));
    // Told once, with the file, the path and the template that took its place.
    const std::string start =
        "thumbduel: Levels/T1.json: /objects/0/components/0/type: unknown type 'NoSuchComponent'; "
        "built the level template T";
    EXPECT_EQ(err.rfind(start, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(LevelsSwitcherTest, WhenNoTemplateCanBeBuiltTheLoadStopsWithTheReason) {
    WriteTemplates(2, {0, 1});
    WriteLevelScene(R"({"name": "Switcher", "components": [{"type": "LevelsSwitcher"}]})");
    try {
        Load();
        ADD_FAILURE() << "a scene without a level loaded";
    } catch (const Engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("no level template of the level list can be built"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("Levels/T"), std::string::npos) << e.what();
    }
}

TEST_F(LevelsSwitcherTest, WithoutLevelsNothingIsBuiltAndAWinIsHarmless) {
    WriteAsset("Resources/GameplaySettings.json", R"({"type": "GameplaySettings", "levels": []})");
    WriteLevelScene(R"({"name": "Switcher", "components": [{"type": "LevelsSwitcher"}]})");
    Load();
    EXPECT_EQ(Built(), -1);
    Push<RunningState>();
    Push<WinState>();
    EXPECT_FALSE(app->Save().HasKey(kIndexKey));
}

TEST_F(LevelsSwitcherTest, SwitchersWithOtherNamesKeepTheirOwnProgress) {
    WriteSwitcherProject(5, R"("_uniqueContainerName": "Bonus")");
    Saved(3, 1, 0);  // the default switcher's keys
    Load();
    EXPECT_EQ(Built(), 3);
    EXPECT_EQ(LoadInt("LastShuffledIndexBonus"), 3);
    EXPECT_EQ(LoadInt(kIndexKey), 1);
}

TEST_F(LevelsSwitcherTest, UpdatePassedLevelsSetsProgressAndForgetsTheLastLevel) {
    WriteSwitcherProject(5, R"("_debugPassedLevels": 4)");
    Load();
    Switcher()->UpdatePassedLevels();
    EXPECT_EQ(LoadInt("PassedLevels"), 4);
    EXPECT_EQ(LoadInt(kIndexKey), -1);
    Load();
    EXPECT_EQ(Built(), 4);
}

}  // namespace
}  // namespace Zub::Testing

ENGINE_REGISTER_COMPONENT(Zub::Testing::LevelWitness, Engine::Behaviour);
