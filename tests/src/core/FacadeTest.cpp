/*
 * Checks how the gameplay facade finds, creates and forgets the scene's state machine and the
 * settings assets. The tests change a setting, an asset or the scene, then ask the facade again
 * and compare the answer with what the scene or the asset holds. A found object is handed out
 * again while it lives; a miss is not remembered. The last fixture reads the project's own assets
 * instead of the ones the tests write.
 */
#include <gtest/gtest.h>

#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameplaySettings.h"
#include "src/core/HapticSettings.h"
#include "src/core/UISettings.h"
#include "src/core/_1_PushWinLoseState.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;

class Facade : public CoreTest {};

TEST_F(Facade, StateMachineIsFoundOnceAndFoundAgainInTheNextScene) {
    WriteAsset("scenes/Level.json", R"({"objects": [
        {"id": "m", "name": "Spine", "components": [{"type": "GameStateMachine", "_startState": "Running"},
                                                    {"type": "_1_PushWinLoseState"},
                                                    {"type": "HierarchyFolder", "_forceToClose": false}]}
    ]})");
    WriteAsset("build.json", R"({"scenes": ["scenes/Level.json"]})");
    app->LoadSceneNow("Level");
    GameStateMachine* first = CommonGameplayFacade::_stateMachine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GameObject().Name(), "Spine");
    EXPECT_EQ(first->_startState, CommonGameState::Running);
    EXPECT_EQ(CommonGameplayFacade::_stateMachine(), first);
    // Pushing through another component and reading the result from first shows that both reach
    // the same machine. It also gives this machine a history that the reloaded one must not have.
    first->GameObject().GetComponent<_1_PushWinLoseState>()->PushDraw();
    EXPECT_TRUE(first->WasDraw());

    Engine::Ref<GameStateMachine> old(first);
    app->ReloadScene();
    // One frame is enough for the reload, yet too early for the new machine to push its Running
    // start state, which would break the empty-history check below.
    Frame();
    EXPECT_FALSE(old) << "the old scene's machine went with it";
    GameStateMachine* second = CommonGameplayFacade::_stateMachine();
    ASSERT_NE(second, nullptr);
    // Compared with the scene's own machine, not with first, which dangles after the reload.
    EXPECT_EQ(second, scene().FindFirst<GameStateMachine>());
    EXPECT_TRUE(second->IsEmpty()) << "a fresh machine: empty history";
}

TEST_F(Facade, MissingMachineIsCreatedOnlyWhenRuntimeCreationIsOn) {
    Settings().lazyRuntimeCreationEnabled = false;
    EXPECT_EQ(CommonGameplayFacade::_stateMachine(), nullptr);
    EXPECT_EQ(scene().FindFirst<GameStateMachine>(), nullptr);

    Settings().lazyRuntimeCreationEnabled = true;
    GameStateMachine* made = CommonGameplayFacade::_stateMachine();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GameObject().Name(), "GameStateMachine [created at runtime]");
    // With a start state of None, a machine made on demand adds nothing to the history by itself.
    EXPECT_EQ(made->_startState, CommonGameState::None);
    EXPECT_EQ(CommonGameplayFacade::_stateMachine(), made);
    EXPECT_EQ(scene().FindAll<GameStateMachine>().size(), 1u);
}

TEST_F(Facade, NoneIsNotRememberedSoAMachineAddedLaterIsFound) {
    Settings().lazyRuntimeCreationEnabled = false;
    EXPECT_EQ(CommonGameplayFacade::_stateMachine(), nullptr);
    auto* added = Make("Later")->AddComponent<GameStateMachine>();
    EXPECT_EQ(CommonGameplayFacade::_stateMachine(), added);
}

TEST_F(Facade, DestroyedMachineIsReplacedOnTheNextAccess) {
    GameStateMachine* first = CommonGameplayFacade::_stateMachine();
    ASSERT_NE(first, nullptr);
    Engine::DestroyImmediate(&first->GameObject());
    EXPECT_EQ(CommonGameplayFacade::ExistingStateMachine(), nullptr)
        << "the existing-only lookup never creates";
    GameStateMachine* second = CommonGameplayFacade::_stateMachine();
    ASSERT_NE(second, nullptr);
    // Liveness is checked rather than a different address, because the allocator may place the new
    // machine where the old one was.
    EXPECT_TRUE(second->IsAlive());
}

// Settings come from assets/Resources by class name; a missing one is none and is looked for
// again on every access.
TEST_F(Facade, MissingSettingsAssetIsNoneUntilItExists) {
    EXPECT_EQ(CommonGameplayFacade::_hapticData(), nullptr);
    EXPECT_EQ(CommonGameplayFacade::_hapticData(), nullptr);
    WriteAsset("Resources/HapticSettings.json", R"({"type": "HapticSettings", "heavyDuration": 70})");
    // The file was written during the run, and the lookup picks it up without a new launch.
    HapticSettings* haptics = CommonGameplayFacade::_hapticData();
    ASSERT_NE(haptics, nullptr);
    EXPECT_EQ(haptics->heavyDuration, 70);
    EXPECT_EQ(CommonGameplayFacade::_hapticData(), haptics);
}

TEST_F(Facade, CoreSettingsFallBackToTheirDefaultsWithoutTheAsset) {
    coreSettingsJson.clear();
    Fresh();
    EXPECT_EQ(CommonGameplayFacade::_coreData(), nullptr);
    // Current() works without the asset. Settings() must not be used here, as it dereferences
    // Instance().
    EXPECT_FALSE(CoreSettings::Current().stateMachineOptimizedMode);
    EXPECT_TRUE(CoreSettings::Current().lazyRuntimeCreationEnabled);
    Note<WinState>("heard");
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"heard"}));
}

TEST_F(Facade, EachLaunchReadsItsOwnSettings) {
    Settings().stateMachineOptimizedMode = true;
    coreSettingsJson = R"({"type": "CoreSettings", "safeZoneOffset": 12})";
    Fresh();
    // The new asset does not mention this switch, so false is its default and shows that the true
    // set before Fresh() did not carry over.
    EXPECT_FALSE(CommonGameplayFacade::_coreData()->stateMachineOptimizedMode);
    EXPECT_EQ(CommonGameplayFacade::_coreData()->safeZoneOffset, 12);
}

// Derives from EngineTest because CoreTest would write a CoreSettings.json of its own, and the
// project's file is the one to be read here.
class ShippedSettings : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
    }
};

// The shipped files hold game data that designers tune; what must hold is that each one loads.
TEST_F(ShippedSettings, EveryShippedSettingsAssetLoads) {
    EXPECT_NE(CommonGameplayFacade::_coreData(), nullptr);
    EXPECT_NE(CommonGameplayFacade::_gameData(), nullptr);
    EXPECT_NE(CommonGameplayFacade::_hapticData(), nullptr);
    EXPECT_NE(UISettings::Instance(), nullptr);
    // The other checks ask just for a loaded asset; this one pins a value, a separator of twenty
    // dashes.
    EXPECT_EQ(CommonGameplayFacade::_coreData()->tools.separatorName, std::string(20, '-'));
}

}  // namespace
}  // namespace Zub::Testing
