#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameStateMachine.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/progression/Level.h"
#include "src/progression/LevelsSwitcher.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {

// A small project on disk: a menu scene (build index 0) and level scenes named "Duel_<n>"
// (build index n), core settings, and level templates "Levels/T<i>" listed in the gameplay
// settings, each carrying a Level.
class LevelSceneTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteCore();
        WriteBuild(1);
        WriteAsset("scenes/Menu.json", R"({"objects": []})");
    }

    // Fields of the core settings asset, as JSON members after "type".
    void WriteCore(const std::string& fields = "") {
        WriteAsset("Resources/CoreSettings.json",
                   "{\"type\": \"CoreSettings\"" + (fields.empty() ? "" : ", " + fields) + "}");
    }
    void WriteBuild(int levelScenes) {
        std::string list = "\"scenes/Menu.json\"";
        for (int i = 1; i <= levelScenes; ++i) list += ", \"scenes/Duel_" + std::to_string(i) + ".json\"";
        WriteAsset("build.json", "{\"scenes\": [" + list + "]}");
    }
    // A level scene: a running state machine, a progression database and `objects` (JSON
    // objects separated by commas).
    void WriteLevelScene(const std::string& objects, int number = 1) {
        WriteAsset("scenes/Duel_" + std::to_string(number) + ".json",
                   R"({"objects": [
            {"name": "Machine", "components": [{"type": "GameStateMachine", "_startState": "Running"}]},
            {"name": "Database", "components": [{"type": "GameProgressionDatabase"}]})" +
                       (objects.empty() ? "" : ", " + objects) + "]}");
    }
    // Templates T0..T(n-1); `broken` ones name a component that does not exist.
    void WriteTemplates(int n, const std::vector<int>& broken = {}) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            const bool bad = std::find(broken.begin(), broken.end(), i) != broken.end();
            WriteAsset("Levels/T" + std::to_string(i) + ".json",
                       "{\"type\": \"Prefab\", \"objects\": [{\"name\": \"T" + std::to_string(i) +
                           "\", \"components\": [{\"type\": \"" + (bad ? "NoSuchComponent" : "Level") +
                           "\"}]}]}");
            list += (i ? ", " : "") + std::string("{\"asset\": \"Levels/T") + std::to_string(i) + "\"}";
        }
        WriteAsset("Resources/GameplaySettings.json",
                   "{\"type\": \"GameplaySettings\", \"levels\": [" + list + "]}");
    }
    // Templates plus a level scene whose switcher has these fields.
    void WriteSwitcherProject(int templates, const std::string& switcherFields = "") {
        WriteTemplates(templates);
        WriteLevelScene(R"({"name": "Switcher", "components": [{"type": "LevelsSwitcher")" +
                        (switcherFields.empty() ? "" : ", " + switcherFields) + "}]}");
    }

    Engine::Scene& Load(int number = 1) { return app->LoadSceneNow("Duel_" + std::to_string(number)); }
    Core::GameStateMachine* Machine() { return Core::CommonGameplayFacade::_stateMachine(); }
    Databases::GameProgressionDatabase* Db() { return Core::CommonGameplayFacade::_db(); }
    Gameplay::LevelsSwitcher* Switcher() { return scene().FindFirst<Gameplay::LevelsSwitcher>(); }
    Core::SceneLoader* Loader() { return Core::CommonGameplayFacade::_sceneLoader(); }
    int Built() { return Switcher()->BuiltIndex(); }

    template <class T>
    void Push() {
        Machine()->Push(std::make_shared<T>());
    }
    // Asks for a reload and runs the frame that performs it.
    void Reload() {
        Loader()->ReloadCurrentScene();
        Frame();
    }
    void SaveInt(const std::string& key, int v) { app->Save().Save(key, v); }
    int LoadInt(const std::string& key, int fallback = -100) { return app->Save().Load(key, fallback); }
};

}  // namespace Zub::Testing
