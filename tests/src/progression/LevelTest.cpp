/*
 * Checks where a level's numbers come from: ActiveSceneNumber() reads the name of the active
 * scene, while SceneNumber() holds the level's own field. In both, -1 means no number. Most tests
 * use empty scenes made in memory; the last one writes a scene file, because the range check
 * happens while a file is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Registry.h"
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
    // "7" has no underscore and is read whole. "Duel_1.5" gives -1, not 1, and digits too large
    // for an int also give -1 rather than a wrapped number.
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
    // One past the unset -1.
    EXPECT_EQ(level->GetNextSceneNumber(), 0);
    EXPECT_FLOAT_EQ(level->RewardMultiplier.Value(), 1);
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), level);
}

TEST_F(LevelTest, TheFacadeFindsTheLevelOfTheCurrentSceneOnly) {
    NewScene("Menu");
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), nullptr);
    auto* first = Make("Level")->AddComponent<Level>();
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), first);
    // The first level belongs to the scene left here, so the facade must not go on returning it.
    NewScene("Other");
    EXPECT_EQ(Core::CommonGameplayFacade::_level(), nullptr);
}

TEST_F(LevelTest, ASceneNumberBelowMinusOneIsRefusedWhereTheLevelIsLoaded) {
    WriteAsset("build.json", R"({"scenes": ["scenes/Main.json"]})");
    struct Case {
        int number;
        std::string error;
    };
    for (const Case& c :
         {Case{-2, "scenes/Main.json: /objects/0/components/0/_sceneNumber: -2 is out of range"},
          Case{-1, ""}, Case{4, ""}}) {
        SCOPED_TRACE(c.number);
        WriteAsset("scenes/Main.json",
                   R"({"objects": [{"name": "Level", "components": [{"type": "Level", "_sceneNumber": )" +
                       std::to_string(c.number) + "}]}]}");
        std::string error;
        try {
            app->LoadSceneNow("Main");
        } catch (const Engine::LoadError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        // For valid numbers the prefix above is empty and matches anything, so this line is what
        // catches an unexpected error.
        EXPECT_EQ(error.empty(), c.error.empty()) << error;
        if (c.error.empty()) {
            EXPECT_EQ(Core::CommonGameplayFacade::_level()->SceneNumber(), c.number);
        }
    }
}

}  // namespace
}  // namespace Zub::Testing
