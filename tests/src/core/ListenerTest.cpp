/*
 * Checks how listener components hear the states pushed to the game state machine: which handlers
 * a state reaches, in what order, and what is still subscribed after a listener is disabled. The
 * fixture makes the machine first, then adds a probe that writes "label.handler" lines into the
 * shared log. A test pushes states and compares the whole log, so a missing, extra or misplaced
 * call shows up. SetOptimized chooses whether disabling drops the subscriptions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/data/SceneLoader.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {

// Defines its own enable-time behaviour without the base's: hears only what it subscribes.
class OwnEnableProbe : public ListenerProbe {
public:
    void OnEnable() override {
        On<Core::WinState>([this] { Extra(); });
    }
    void Extra() {
        if (log) log->push_back(label + ".extra");
    }
};

namespace {

using namespace Zub::Core;

class Listeners : public CoreTest {
protected:
    // Label and log are set after AddComponent, so they are in place before the first push but not
    // yet while the probe is being added. Passing the same object as `on` puts several probes on
    // it.
    ListenerProbe* Listener(const std::string& label, Engine::SceneObject* on = nullptr) {
        Machine();  // the machine exists before anyone listens
        auto* probe = (on ? on : Make(label))->AddComponent<ListenerProbe>();
        probe->label = label;
        probe->log = &log;
        return probe;
    }
};

struct HandlerCase {
    const char* pushed;
    std::function<void(GameStateMachine&)> push;
    Lines heard;
};

TEST_F(Listeners, EachStateReachesItsHandlersInOrder) {
    // Wraps factories of different state types into one function type for the table. The state is
    // made when the case pushes it, not when the table is built.
    auto push = [](auto make) { return [make](GameStateMachine& m) { m.Push(make()); }; };
    const std::vector<HandlerCase> cases = {
        {"running", push([] { return std::make_shared<RunningState>(); }), {"l.OnGameRun"}},
        {"pause", push([] { return std::make_shared<PauseState>(); }), {"l.OnGamePause"}},
        {"win", push([] { return std::make_shared<WinState>(); }), {"l.OnGameWin", "l.OnGameFinish"}},
        {"lose", push([] { return std::make_shared<LoseState>(); }), {"l.OnGameLose", "l.OnGameFinish"}},
        {"draw", push([] { return std::make_shared<DrawState>(); }), {"l.OnGameDraw", "l.OnGameFinish"}},
        {"scene loading", push([] { return std::make_shared<SceneLoading>(); }), {"l.OnPostgame"}},
        {"custom A", push([] { return std::make_shared<CustomStateA>(); }), {"l.OnCustomStateA"}},
        {"custom B", push([] { return std::make_shared<CustomStateB>(); }), {"l.OnCustomStateB"}},
        {"custom C", push([] { return std::make_shared<CustomStateC>(); }), {"l.OnCustomStateC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pushed);
        Fresh();
        Listener("l");
        c.push(Machine());
        EXPECT_EQ(log, c.heard);
    }
}

TEST_F(Listeners, ListenersRunInEnableOrderInterleavedWithDirectSubscriptions) {
    Listener("a");
    Note<WinState>("direct");
    Listener("b");
    Push<RunningState>();
    Push<WinState>();
    // One listener's win and finish handlers run back to back before the next subscriber: "direct"
    // was subscribed between a and b, so it lands after a.OnGameFinish and before b.OnGameWin.
    EXPECT_EQ(log, (Lines{"a.OnGameRun", "b.OnGameRun", "a.OnGameWin", "a.OnGameFinish", "direct",
                          "b.OnGameWin", "b.OnGameFinish"}));
}

TEST_F(Listeners, ListenerEnabledLateHearsOnlyWhatFollows) {
    Push<RunningState>();
    Listener("late");
    Push<LoseState>();
    EXPECT_EQ(log, (Lines{"late.OnGameLose", "late.OnGameFinish"}));
}

struct ReenableCase {
    bool optimized;
    Lines whileDisabled;
    Lines afterReenable;
};

TEST_F(Listeners, DisabledAndReenabledListenerDependsOnTheMode) {
    const std::vector<ReenableCase> cases = {
        // Default mode: never unsubscribed, and subscribed again on every enable.
        {false, {"l.OnCustomStateC"}, {"l.OnCustomStateC", "l.OnCustomStateC"}},
        {true, {}, {"l.OnCustomStateC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.optimized ? "optimized" : "default");
        Fresh();
        SetOptimized(c.optimized);
        ListenerProbe* l = Listener("l");
        l->SetEnabled(false);
        Push<CustomStateC>();
        // In default mode the subscription from the first enable is still there, so one push gives
        // one line. Enabling again adds a second, and the next push gives two. Optimized mode goes
        // from none back to one.
        EXPECT_EQ(log, c.whileDisabled);
        log.clear();
        l->SetEnabled(true);
        Push<CustomStateC>();
        EXPECT_EQ(log, c.afterReenable);
    }
}

TEST_F(Listeners, DisablingOneListenerDropsEverySubscriptionOfItsObjectInOptimizedMode) {
    SetOptimized(true);
    Engine::SceneObject* shared = Make("Shared");
    ListenerProbe* first = Listener("first", shared);
    Listener("sibling", shared);
    Note<WinState>("owned by the object", shared);
    Note<WinState>("no owner");
    Listener("elsewhere");
    // Only `first` is disabled, yet the sibling, still enabled, falls silent too, as does the note
    // owned by the shared object. The subscriptions without an owner or on another object survive.
    first->SetEnabled(false);
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"no owner", "elsewhere.OnGameWin", "elsewhere.OnGameFinish"}));
}

TEST_F(Listeners, OwnEnableWithoutTheBaseGetsOnlyItsOwnSubscriptions) {
    Machine();
    auto* own = Make("Own")->AddComponent<OwnEnableProbe>();
    own->label = "own";
    own->log = &log;
    Push<RunningState>();
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"own.extra"}));
}

TEST_F(Listeners, TearingDownAfterTheMachineCreatesNoNewMachine) {
    SetOptimized(true);
    ListenerProbe* l = Listener("l");
    // Disabling in optimized mode has to unsubscribe, and asking for the machine at that point
    // could create a new one in a scene being torn down.
    Engine::DestroyImmediate(&Machine().GameObject());
    l->SetEnabled(false);
    EXPECT_EQ(scene().FindObject("GameStateMachine [created at runtime]"), nullptr);
    EXPECT_EQ(scene().FindFirst<GameStateMachine>(), nullptr);
}

TEST_F(Listeners, WithoutAMachineAndWithoutRuntimeCreationAListenerHearsNothingAndDoesNotFail) {
    Settings().lazyRuntimeCreationEnabled = false;
    // The probe is added directly, because the Listener helper would ask for the machine first.
    auto* probe = Make("Alone")->AddComponent<ListenerProbe>();
    EXPECT_EQ(scene().FindFirst<GameStateMachine>(), nullptr);
    EXPECT_NO_THROW(probe->SetEnabled(false));
}

}  // namespace
}  // namespace Zub::Testing
