/*
 * Checks the number read from the active scene's name, the defaults of a new level and the
 * facade's lookup of the level.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/core/CommonGameplayFacade.h"
#include "src/progression/Level.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using Gameplay::Level;

class LevelTest : public Engine::Testing::EngineTest {};

TEST_F(LevelTest, TheActiveSceneNumberIsTheWholeNumberAfterTheLastUnderscore) {
    struct Case {
        std::string scene;
        int number;
    };
    // Without an underscore the whole name is read, as in "7". "1.5" is not a whole number and
    // 99999999999 does not fit an int, so both give -1, the mark for no number.
    for (const Case& c :
         {Case{"Duel_12", 12}, Case{"Duel_Hard_3", 3}, Case{"7", 7}, Case{"Duel_x", -1}, Case{"Menu", -1},
          Case{"Duel_", -1}, Case{"Duel_1.5", -1}, Case{"Duel_99999999999", -1}}) {
        SCOPED_TRACE(c.scene);
        NewScene(c.scene);
        EXPECT_EQ(Level::ActiveSceneNumber(), c.number);
        EXPECT_EQ(Level::IsValid(), c.number != -1);
    }
}

TEST_F(LevelTest, ANewLevelHasNoNumberAndMultiplierOne) {
    auto* level = Make("Level")->AddComponent<Level>();
    EXPECT_EQ(level->SceneNumber(), -1);
    // One above the current number: -1 + 1 = 0.
    EXPECT_EQ(level->GetNextSceneNumber(), 0);
    EXPECT_FLOAT_EQ(level->RewardMultiplier.Value(), 1);
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), level);
}

TEST_F(LevelTest, TheFacadeFindsTheLevelOfTheCurrentSceneOnly) {
    NewScene("Menu");
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), nullptr);
    auto* first = Make("Level")->AddComponent<Level>();
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), first);
    // The level found before belongs to the old scene and must not be returned again.
    NewScene("Other");
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), nullptr);
}

}  // namespace
}  // namespace Zub::Testing
