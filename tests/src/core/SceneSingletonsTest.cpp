/*
 * Checks the lifetime of things reached globally: facade accessors, static `instance` handles,
 * per-run state and the settings asset. Tables pair a way to add or gather something with a way to
 * read it back, and each test walks its table through scene changes, destruction or a fresh
 * application. What is found belongs to its scene or run, so nothing from an earlier one may be
 * handed out later. The accessors and the static instances differ in one respect: after the holder
 * is destroyed, an accessor finds another object, while an instance reads as none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PlatformClasses.h"
#include "engine/render/Camera.h"
#include "src/ai/Unit.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/PausablesHub.h"
#include "src/core/RoutineResolver.h"
#include "src/core/SceneLoader.h"
#include "src/core/UISettings.h"
#include "src/effects/AndroidHelper.h"
#include "src/effects/DHaptic.h"
#include "src/effects/FXCamera.h"
#include "src/gameplay/PoolHub.h"
#include "src/level_scripting/DelayedEventTolvar.h"
#include "src/level_scripting/SceneSetup.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchSystem.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/progression/Level.h"
#include "src/ui/FlyingUISpawner.h"
#include "src/utilities/DSwipes.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Core;
using Facade = CommonGameplayFacade;

// One facade accessor: how a scene gets its singleton, and what the accessor hands out.
struct Accessor {
    const char* name;
    // Returns the very object that `get` is expected to hand out, so the tests can compare the two
    // pointers.
    std::function<Engine::Object*(Engine::SceneObject&)> add;
    std::function<Engine::Object*()> get;
    // True if the accessor creates the object in a scene that has none, false if it returns null
    // there.
    bool madeWhenMissing;
};

// Adapts AddComponent for any component type to one signature, so that unrelated kinds fit in the
// same table.
template <class T>
std::function<Engine::Object*(Engine::SceneObject&)> Adds() {
    return [](Engine::SceneObject& o) -> Engine::Object* { return o.AddComponent<T>(); };
}

const std::vector<Accessor>& Accessors() {
    static const std::vector<Accessor> accessors = {
        {"_stateMachine", Adds<GameStateMachine>(), [] { return Facade::_stateMachine(); }, true},
        {"_sceneLoader", Adds<SceneLoader>(), [] { return Facade::_sceneLoader(); }, true},
        {"_routineResolver", Adds<RoutineResolver>(), [] { return Facade::_routineResolver(); }, true},
        {"_db", Adds<Databases::GameProgressionDatabase>(), [] { return Facade::_db(); }, false},
        {"_level", Adds<Gameplay::Level>(), [] { return Facade::_level(); }, false},
        {"_enemyFightSystem", Adds<EnemyFightSystem>(), [] { return Facade::_enemyFightSystem(); }, false},
        {"_poolHub", Adds<PoolHub>(), [] { return Facade::_poolHub(); }, false},
        {"_flyingSpawner", Adds<FlyingUISpawner>(), [] { return Facade::_flyingSpawner(); }, false},
        {"_player", Adds<Player>(), [] { return Facade::_player(); }, false},
        {"_mainCamera",
         [](Engine::SceneObject& o) -> Engine::Object* {
             // The main camera row needs two components. The camera is returned, not the mark,
             // because the accessor yields the camera.
             o.AddComponent<MainCameraMark>();
             return o.AddComponent<Engine::Camera>();
         },
         [] { return Facade::_mainCamera(); }, false},
    };
    return accessors;
}

class SceneSingletons : public CoreTest {};

TEST_F(SceneSingletons, ASingletonHeldInOneSceneIsNotSeenInTheNextAndTheNewOneIsFound) {
    for (const Accessor& a : Accessors()) {
        SCOPED_TRACE(a.name);
        NewScene("First");
        Engine::Object* first = a.add(*Make("First's"));
        ASSERT_EQ(a.get(), first);

        NewScene("Without");
        // Asked in a scene without the object, so a pointer still held from the first scene would
        // show up here.
        Engine::Object* inEmpty = a.get();
        if (a.madeWhenMissing) {
            ASSERT_NE(inEmpty, nullptr);
            // The name marker tells an object made on demand from one placed by the test.
            EXPECT_NE(inEmpty->Name().find("[created at runtime]"), std::string::npos);
        } else {
            EXPECT_EQ(inEmpty, nullptr) << "the first scene's singleton is gone, and none is made";
        }

        NewScene("Second");
        Engine::Object* second = a.add(*Make("Second's"));
        EXPECT_EQ(a.get(), second);
        EXPECT_EQ(a.get(), second) << "held once found";
    }
}

TEST_F(SceneSingletons, TheHeldOneStaysUntilDestroyedThenTheNextActiveIsFound) {
    for (const Accessor& a : Accessors()) {
        SCOPED_TRACE(a.name);
        NewScene();
        Engine::SceneObject* firstObject = Make("First");
        Engine::Object* first = a.add(*firstObject);
        Engine::Object* second = a.add(*Make("Second"));
        ASSERT_EQ(a.get(), first);

        // With the first object inactive, a new search would settle on the second. Still getting
        // the first shows that the held pointer is used until its object is destroyed.
        firstObject->SetActive(false);
        EXPECT_EQ(a.get(), first) << "held until destroyed, not until deactivated";

        Engine::DestroyImmediate(firstObject);
        EXPECT_EQ(a.get(), second);
    }
}

TEST_F(SceneSingletons, TwoScenesAliveAtOnceEachHoldTheirOwn) {
    Engine::Scene a("A"), b("B");
    auto* inA = a.CreateObject("Level A")->AddComponent<Gameplay::Level>();
    auto* inB = b.CreateObject("Level B")->AddComponent<Gameplay::Level>();
    EXPECT_EQ(a.Singleton<Gameplay::Level>(), inA);
    EXPECT_EQ(b.Singleton<Gameplay::Level>(), inB);
    // Asked again after scene B, to show that B's lookup did not overwrite what A holds.
    EXPECT_EQ(a.Singleton<Gameplay::Level>(), inA);
    a.DestroyImmediate(&inA->GameObject());
    EXPECT_EQ(a.Singleton<Gameplay::Level>(), nullptr);
    EXPECT_EQ(b.Singleton<Gameplay::Level>(), inB);
}

// The static `instance` of a kind reads its scene: the first or the last one made, none once
// that one is destroyed (even with another still there), none again in a new scene.
struct Instance {
    const char* name;
    std::function<Engine::Object*(Engine::SceneObject&)> add;
    std::function<Engine::Object*()> get;
    // True if each newly made object takes over the instance, false if the first one keeps it
    // while it lives.
    bool lastWins;
};

TEST_F(SceneSingletons, TheStaticInstanceFollowsItsSceneAndTheDestructionOfItsHolder) {
    const std::vector<Instance> instances = {
        {"EnemyFightSystem", Adds<EnemyFightSystem>(), [] { return EnemyFightSystem::instance.Get(); }, true},
        {"MatchSystem", Adds<MatchSystem>(), [] { return MatchSystem::instance.Get(); }, false},
        {"UiManageMain", Adds<UiManageMain>(), [] { return UiManageMain::instance.Get(); }, true},
        {"DelayedEventTolvarSpawner", Adds<DelayedEventTolvarSpawner>(),
         [] { return DelayedEventTolvarSpawner::instance.Get(); }, true},
    };
    for (const Instance& i : instances) {
        SCOPED_TRACE(i.name);
        NewScene("First");
        // On later rows this also shows that the scenes of the row before left nothing behind.
        EXPECT_EQ(i.get(), nullptr);
        Engine::Object* first = i.add(*Make("First"));
        EXPECT_EQ(i.get(), first);
        Engine::Object* second = i.add(*Make("Second"));
        Engine::Object* held = i.lastWins ? second : first;
        Engine::Object* other = i.lastWins ? first : second;
        EXPECT_EQ(i.get(), held);

        // Traced for MatchSystem, where the first wins: the first is destroyed, the second lives
        // on but is not taken up, and the third becomes the instance because none was held when it
        // was made.
        Engine::DestroyImmediate(held);
        EXPECT_EQ(i.get(), nullptr) << "a destroyed instance reads as none, the other is not taken up";
        Engine::Object* third = i.add(*Make("Third"));
        EXPECT_EQ(i.get(), third) << "made while there was none";
        // The null above is thus not explained by the other object having gone as well.
        EXPECT_TRUE(other->IsAlive());

        NewScene("Second");
        EXPECT_EQ(i.get(), nullptr);
        Engine::Object* next = i.add(*Make("Next"));
        EXPECT_EQ(i.get(), next);
    }
}

TEST_F(SceneSingletons, TheStaticInstanceWorksThroughItsHandleSpellings) {
    auto* referee = Make("Referee")->AddComponent<EnemyFightSystem>();
    EXPECT_TRUE(EnemyFightSystem::instance);
    EXPECT_EQ(EnemyFightSystem::instance->countdownDuration, referee->countdownDuration);
    // A Ref does not keep its target alive: once the object is destroyed, this copy tests as false
    // just like the static handle.
    Engine::Ref<EnemyFightSystem> kept(EnemyFightSystem::instance);
    EXPECT_EQ(kept.Get(), referee);
    Engine::DestroyImmediate(&referee->GameObject());
    EXPECT_FALSE(EnemyFightSystem::instance);
    EXPECT_FALSE(kept);
}

// Makes each static integer query answer with this level, whatever names are asked for. The value
// is captured by copy because the reader is called after this function has returned.
void PlatformReports(int apiLevel) {
    Engine::PlatformClasses::SetStaticIntReader(
        [apiLevel](const std::string&, const std::string&) -> std::optional<int> { return apiLevel; });
}

// What one run gathers beside its scenes; a second application, made after the first, must
// start without any of it.
struct RunState {
    const char* name;
    std::function<void()> gather;
    std::function<bool()> isFresh;
};

TEST_F(SceneSingletons, TwoApplicationsOneAfterTheOtherShareNoRunState) {
    const std::vector<RunState> states = {
        {"the haptic gap", [] { DHaptic::Haptic(20, 100); }, [] { return DHaptic::TimeOfNextHaptic() == 0; }},
        {"the pausables register", [this] { Make("Pausing")->AddComponent<PausablesMember>(); },
         [] { return PausablesHub::_pausables().empty(); }},
        {"the swipe handlers", [] { Utilities::DSwipes::SwipeHappened.Subscribe([](const SwipeData&) {}); },
         [] { return Utilities::DSwipes::SwipeHappened.Empty(); }},
        {"the platform version",
         [] {
             // The first run reads and keeps 25. The check then reports 40: in the same run the
             // kept 25 still comes back, so the state is not fresh, while a new application reads
             // 40.
             PlatformReports(25);
             AndroidHelper::ApiLevel();
         },
         [] {
             PlatformReports(40);
             return AndroidHelper::ApiLevel() == 40;
         }},
    };
    for (const RunState& s : states) {
        SCOPED_TRACE(s.name);
        Fresh();
        s.gather();
        // Guards against an empty check: if gathering left no trace, the expectation after the
        // second Fresh would pass without proving anything.
        ASSERT_FALSE(s.isFresh()) << "the first run gathered nothing to check";
        Fresh();
        EXPECT_TRUE(s.isFresh());
    }
}

TEST_F(SceneSingletons, EachApplicationLoadsItsOwnSettingsAsset) {
    WriteAsset("Resources/UISettings.json", R"({"type": "UISettings", "winWindowOpenDelay": 2})");
    UISettings* first = UISettings::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->winWindowOpenDelay, 2);
    Engine::Ref<UISettings> kept(first);

    // The file now says 3, but the asset loaded with 2 stays in use for the rest of this run. The
    // new application reads the file again and gets 3.
    WriteAsset("Resources/UISettings.json", R"({"type": "UISettings", "winWindowOpenDelay": 3})");
    EXPECT_EQ(UISettings::Instance(), first) << "loaded once per run";
    Fresh();
    // From here on the raw pointer `first` must not be used; the Ref is what can still be tested
    // after its target is gone.
    EXPECT_FALSE(kept) << "the asset went with its application";
    ASSERT_NE(UISettings::Instance(), nullptr);
    EXPECT_EQ(UISettings::Instance()->winWindowOpenDelay, 3);
}

}  // namespace
}  // namespace Zub::Testing
