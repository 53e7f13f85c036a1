#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/ai/LambdaState.h"
#include "src/ai/StateMachine.h"
#include "tests/support/EngineTest.h"

namespace {

using Zub::LambdaState;
using Log = std::vector<std::string>;

class StateMachineTest : public Engine::Testing::EngineTest {
protected:
    std::shared_ptr<LambdaState> State(const std::string& name) {
        return std::make_shared<LambdaState>([this, name] { log.push_back(name + ".enter"); },
                                             [this, name] { log.push_back(name + ".tick"); },
                                             [this, name] { log.push_back(name + ".exit"); }, name);
    }
    Log log;
};

// A second state of the same class shares the class's list, but a transition only leaves from
// its own source object.
TEST_F(StateMachineTest, TransitionsOfOneClassFireOnlyFromTheirOwnSourceState) {
    StateMachine m;
    auto a = State("A"), b = State("B"), c = State("C");
    m.AddTransition(a, c, [] { return true; });
    m.SetState(b);
    log.clear();
    m.Tick();
    m.Tick();
    EXPECT_EQ(m.CurrentState(), b.get());
    EXPECT_EQ(log, (Log{"B.tick", "B.tick"}));
    m.SetState(a);
    log.clear();
    // The new state is entered and ticked in the same tick.
    m.Tick();
    EXPECT_EQ(m.CurrentState(), c.get());
    EXPECT_EQ(log, (Log{"A.exit", "C.enter", "C.tick"}));
}

TEST_F(StateMachineTest, AnyStateTransitionsComeFirstAndHoldTheMachineWhileTheyAreTrue) {
    StateMachine m;
    auto idle = State("Idle"), walk = State("Walk"), flee = State("Flee");
    bool danger = false;
    int laterChecks = 0;
    m.AddTransition(idle, walk, [&] {
        ++laterChecks;
        return true;
    });
    m.AddTransition(flee, idle, [] { return true; });
    m.AddAnyTransition(flee, [&] { return danger; });
    m.SetState(idle);
    danger = true;
    log.clear();
    m.Tick();
    m.Tick();
    m.Tick();
    // Flee is entered once: an any-state transition to the current state neither leaves nor
    // re-enters it, and the state's own transition back never gets its turn.
    EXPECT_EQ(m.CurrentState(), flee.get());
    EXPECT_EQ(log, (Log{"Idle.exit", "Flee.enter", "Flee.tick", "Flee.tick", "Flee.tick"}));
    EXPECT_EQ(laterChecks, 0);
    danger = false;
    m.Tick();
    EXPECT_EQ(m.CurrentState(), idle.get());
    m.Tick();
    EXPECT_EQ(m.CurrentState(), walk.get());
    // All three states are of one class and share one list: leaving Flee also asked Idle's
    // condition first, which held but was not Flee's to take.
    EXPECT_EQ(laterChecks, 2);
}

TEST_F(StateMachineTest, ADecisionDelayRefusesChangesUntilItHasPassed) {
    NewScene();
    StateMachine m(2);
    auto a = State("A"), b = State("B");
    m.AddTransition(a, b, [] { return true; });
    m.AddTransition(b, a, [] { return true; });
    m.SetState(a);
    Frames(30, 0.05f);  // 1.5 s
    m.Tick();
    EXPECT_EQ(m.CurrentState(), a.get());
    Frames(11, 0.05f);  // past 2 s since the first change
    m.Tick();
    EXPECT_EQ(m.CurrentState(), b.get());
    m.Tick();
    EXPECT_EQ(m.CurrentState(), b.get());
    Frames(41, 0.05f);
    m.Tick();
    EXPECT_EQ(m.CurrentState(), a.get());
}

TEST_F(StateMachineTest, AStateIsRequiredAndAMachineWithoutOneOnlyChecksAnyStateTransitions) {
    StateMachine m;
    EXPECT_THROW(m.SetState(nullptr), std::invalid_argument);
    m.Tick();
    EXPECT_EQ(m.CurrentState(), nullptr);
    auto a = State("A");
    m.AddAnyTransition(a, [] { return true; });
    m.Tick();
    EXPECT_EQ(m.CurrentState(), a.get());
    EXPECT_EQ(log, (Log{"A.enter", "A.tick"}));
}

}  // namespace
