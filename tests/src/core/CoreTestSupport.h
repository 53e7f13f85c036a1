#pragma once
#include <memory>
#include <string>
#include <vector>

#include "src/core/CommonGameplayFacade.h"
#include "src/core/CoreSettings.h"
#include "src/core/GameStateMachine.h"
#include "src/core/GameStateMachineUser.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {

using Lines = std::vector<std::string>;

// A headless application with a core settings asset whose switches each test may flip, and a
// scene holding one state machine.
class CoreTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prepare();
    }
    // A new launch with a new scene, for tables whose rows must not see each other.
    void Fresh() {
        app.reset();
        Start();
        Prepare();
    }
    Core::CoreSettings& Settings() { return *Core::CoreSettings::Instance(); }
    void SetOptimized(bool optimized) { Settings().stateMachineOptimizedMode = optimized; }

    // The active scene's machine, made when it has none; a new scene's machine replaces the old one's.
    Core::GameStateMachine& Machine() {
        if (!machine_) machine_ = scene().FindFirst<Core::GameStateMachine>();
        if (!machine_) machine_ = Make("Machine")->AddComponent<Core::GameStateMachine>();
        return *machine_;
    }
    template <class T>
    void Push() {
        Machine().Push(std::make_shared<T>());
    }
    // A subscription that writes `label` to the log.
    template <class... Ts>
    void Note(const std::string& label, Engine::SceneObject* owner = nullptr) {
        Machine().On<Ts...>([this, label] { log.push_back(label); }, owner);
    }

    Lines log;
    // What Fresh() writes as the core settings asset; empty: no asset at all.
    std::string coreSettingsJson = R"({"type": "CoreSettings"})";

private:
    void Prepare() {
        machine_ = nullptr;
        log.clear();
        if (coreSettingsJson.empty()) {
            std::filesystem::remove(AssetsDir() / "Resources/CoreSettings.json");
        } else {
            WriteAsset("Resources/CoreSettings.json", coreSettingsJson);
        }
        NewScene();
    }
    // Empties when its scene goes, so that Machine() never hands out a destroyed one.
    Engine::Ref<Core::GameStateMachine> machine_;
};

// Writes "<label>.<Handler>" for every handler call.
class ListenerProbe : public Core::GameStateMachineUser {
public:
    std::string label = "listener";
    Lines* log = nullptr;

    void OnCustomStateA() override { Write("OnCustomStateA"); }
    void OnCustomStateB() override { Write("OnCustomStateB"); }
    void OnCustomStateC() override { Write("OnCustomStateC"); }
    void OnGameRun() override { Write("OnGameRun"); }
    void OnGamePause() override { Write("OnGamePause"); }
    void OnGameWin() override { Write("OnGameWin"); }
    void OnGameDraw() override { Write("OnGameDraw"); }
    void OnGameLose() override { Write("OnGameLose"); }
    void OnPostgame() override { Write("OnPostgame"); }
    void OnGameFinish() override { Write("OnGameFinish"); }

private:
    void Write(const std::string& handler) {
        if (log) log->push_back(label + "." + handler);
    }
};

}  // namespace Zub::Testing
