/*
 * Writes asset files holding numbers that an enum or an integer field cannot take, loads each, and
 * requires an error that names the file, the path inside it and the refused number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoadErrors.h"

namespace {

// Numbers the game's own types cannot hold: undefined behaviour or a wrapped value once loaded.
class ShippedTypeRanges : public Engine::Testing::EngineTest {};

TEST_F(ShippedTypeRanges, AreLoadErrorsNamingFileAndPath) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // 2147483647 and -1 fit a signed 32-bit integer but lie outside the enum's 0 to 3; 2147483648
    // is one more than such an integer can hold, hence the different wording.
    const std::vector<Case> cases = {
        {"physics/odd.json", R"({"type": "PhysicMaterial", "frictionCombine": 2147483647})",
         "physics/odd.json: /frictionCombine: 2147483647 is not a value of PhysicMaterialCombine (Average = "
         "0, "
         "Minimum = 1, Multiply = 2, Maximum = 3)"},
        {"physics/odd2.json", R"({"type": "PhysicMaterial", "bounceCombine": -1})",
         "physics/odd2.json: /bounceCombine: -1 is not a value of PhysicMaterialCombine (Average = 0, "
         "Minimum = 1, "
         "Multiply = 2, Maximum = 3)"},
        {"Levels/Odd.json",
         R"({"type": "Prefab", "objects": [{"components": [{"type": "Level", "_sceneNumber": 2147483648}]}]})",
         "Levels/Odd.json: /objects/0/components/0/_sceneNumber: 2147483648 is out of range"},
    };
    NewScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteAsset(c.file, c.text);
        EXPECT_EQ(Engine::Testing::LoadErrorOf([&] {
                      Engine::Object* asset = app->Assets().Load(c.file);
                      // Load alone covers the materials; a prefab is also instantiated inside the
                      // same call, so an error from either step reaches the comparison.
                      if (auto* prefab = dynamic_cast<Engine::Prefab*>(asset)) Engine::Instantiate(*prefab);
                  }),
                  c.error);
    }
}

}  // namespace
