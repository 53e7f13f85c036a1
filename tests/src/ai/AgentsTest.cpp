/*
 * Drives the AI agents frame by frame through small scenes and checks how their state machines,
 * timers and lookups behave. Two test agents built on AIBase expose their states and a flag; a
 * test sets the flag, runs frames and reads which state the machine is in. Other tests cover the
 * sample agent, the movement components, the search for units and the tracking of the player and
 * enemies. Tests that run several cases call Fresh for each one and make their objects again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/WatchValues.h"
#include "engine/ui/WorldText.h"
#include "src/ai/AIBase.h"
#include "src/ai/GeneralAISettings.h"
#include "src/ai/LambdaState.h"
#include "src/ai/MoveTowardsTargetState.h"
#include "src/ai/PlayerMovement.h"
#include "src/ai/SampleAI.h"
#include "src/ai/Unit.h"
#include "src/ai/UnitHasher.h"
#include "src/utilities/MathSugar.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub {
namespace {

// Counts its own ticks and switches between two states on a flag.
class CountingAgent : public AIBase {
public:
    using AIBase::GetNearest;
    // Counts calls of the agent's own Tick, which is paced apart from the state machine.
    int ticks = 0;
    bool go = false;
    std::shared_ptr<LambdaState> rest, walk;

protected:
    // The only transition leads from rest to walk, so clearing the flag later does not bring the
    // agent back. The empty commentary of rest is deliberate input for the label test, which
    // expects the class name in its place.
    void InitStateMachine() override {
        rest = std::make_shared<LambdaState>([] {}, "");
        walk = std::make_shared<LambdaState>([] {}, "Walking");
        At(rest, walk, [this] { return go; });
        _fsm.SetState(rest);
    }
    std::string GetAdditionalFsmDebugInfo() const override { return " #" + std::to_string(ticks); }
    void Tick() override { ++ticks; }
};

class AgentsTest : public Testing::CoreTest {
protected:
    // Call this before making objects, as the tests here do: it writes the asset first and then
    // calls Fresh.
    void Settings(const std::string& json) {
        WriteAsset("Resources/GeneralAISettings.json", json);
        Fresh();
    }
};

TEST_F(AgentsTest, TheAgentsOwnTickIsPacedWhileItsMachineTicksEveryFrame) {
    auto* agent = Make("Agent")->AddComponent<CountingAgent>();
    agent->_tickDelay = 1;
    Frames(120, 0.05f);  // 6 s
    // With a delay of 1 s, 120 frames of 0.05 s leave room for five or six ticks, depending on
    // where the first one falls.
    EXPECT_GE(agent->ticks, 5);
    EXPECT_LE(agent->ticks, 6);
    agent->go = true;
    Frame();
    EXPECT_EQ(agent->Machine().CurrentState(), agent->walk.get());
    // A negative delay turns the pacing off: ten frames give ten ticks.
    agent->_tickDelay = -1;
    int before = agent->ticks;
    Frames(10);
    EXPECT_EQ(agent->ticks, before + 10);
}

TEST_F(AgentsTest, AgentsFreezeWhenSwitchedOffAndStopForGoodWhenTheGameFinishes) {
    Settings(R"({"type": "GeneralAISettings", "isAIEnabled": false})");
    Machine();
    auto* agent = Make("Agent")->AddComponent<CountingAgent>();
    // The condition for walking holds from here on, so the switched-off setting alone keeps the
    // agent in rest. Once the setting is turned on, one frame is enough to change state.
    agent->go = true;
    Frames(10);
    EXPECT_EQ(agent->Machine().CurrentState(), agent->rest.get());
    EXPECT_EQ(agent->ticks, 0);
    ::AI::GeneralAISettings::Instance()->isAIEnabled = true;
    Frame();
    EXPECT_EQ(agent->Machine().CurrentState(), agent->walk.get());
    Push<Core::RunningState>();
    Push<Core::LoseState>();
    EXPECT_FALSE(agent->Enabled());
}

TEST_F(AgentsTest, InDebugModeEachAgentCarriesALabelWithItsStateAndExtraInfo) {
    WriteAsset("UI/AgentLabel.json", R"({"type": "Prefab", "objects": [{"id": "l", "name": "Label",
        "components": [{"type": "WorldText"}]}]})");
    Settings(
        R"({"type": "GeneralAISettings", "fsmDebugEnabled": true, "debugCanvasPrefab": {"asset": "UI/AgentLabel"}})");
    Engine::SceneObject* o = Make("Agent");
    o->GetTransform().SetPosition({3, 0, 0});
    auto* agent = o->AddComponent<CountingAgent>();
    agent->_tickDelay = -1;
    Frame();
    ASSERT_EQ(o->GetTransform().ChildCount(), 1);
    Engine::Transform* label = o->GetTransform().GetChild(0);
    // The label is a child of the agent and has to sit right on it, at (3, 0, 0), not at the
    // origin.
    EXPECT_EQ(label->Position(), (Engine::Vector3{3, 0, 0}));
    auto* text = label->GameObject().GetComponent<Engine::WorldText>();
    // No commentary: the state's class name.
    EXPECT_EQ(text->text, "LambdaState #0");
    agent->go = true;
    Frame();
    EXPECT_EQ(text->text, "Walking #1");
}

TEST_F(AgentsTest, SampleAIFollowsItsKeysAndPublishesItsStates) {
    Engine::ScriptedInput keys;
    app->GetInput().SetSource(&keys);
    auto* agent = Make("Sample")->AddComponent<SampleAI>();
    const int f = app->FrameCount();
    keys.KeyDownAt(f + 2, Engine::KeyCode::O).KeyUpAt(f + 3, Engine::KeyCode::O);
    keys.KeyDownAt(f + 4, Engine::KeyCode::Y).KeyUpAt(f + 5, Engine::KeyCode::Y);
    keys.KeyDownAt(f + 6, Engine::KeyCode::I).KeyUpAt(f + 7, Engine::KeyCode::I);
    Frames(1);
    EXPECT_EQ(agent->Machine().CurrentState()->Commentary(), "Idle");
    EXPECT_EQ(Engine::WatchValues::Get("Idle"), "0.01667");
    Frames(2);
    EXPECT_EQ(agent->Machine().CurrentState()->Commentary(), "Run");
    Frames(2);
    EXPECT_EQ(agent->Machine().CurrentState()->Commentary(), "Rush");
    Frames(3);
    EXPECT_EQ(agent->Machine().CurrentState()->Commentary(), "Rush");
    // The watched value of Run is still there although the agent has moved on to Rush.
    EXPECT_TRUE(Engine::WatchValues::Has("Run"));
    // The scripted source is a local of this test while the application belongs to the fixture, so
    // it must be detached before it goes out of scope.
    app->GetInput().SetSource(nullptr);
}

TEST_F(AgentsTest, MoveTowardsTargetRunsToOrAwayFromItsTargetOnTheGround) {
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        Fresh();
        Engine::SceneObject* target = Make("Target");
        target->GetTransform().SetPosition({4, 3, 4});
        Engine::SceneObject* runner = Make("Runner");
        runner->AddComponent<Engine::BoxCollider>();
        auto* rb = runner->AddComponent<Engine::Rigidbody>();
        rb->SetUseGravity(false);
        AI::Hunter::MoveTowardsTargetState state(
            runner->GetTransform(), *rb, [&] { return &target->GetTransform(); }, {2, 2}, direction);
        state.OnEnter();
        EXPECT_EQ(state.RunSpeed(), 2);
        state.Tick();
        // The target's height of 3 is dropped, leaving (4, 0, 4). At speed 2 that gives about
        // 1.414 along both x and z, or -1.414 when the direction is -1.
        Engine::Vector3 expected = Engine::Vector3{1, 0, 1}.Normalized() * (2.0f * direction);
        EXPECT_NEAR(rb->Velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-4f);
        EXPECT_NEAR(rb->Velocity().z, expected.z, 1e-4f);
        state.OnExit();
        EXPECT_EQ(rb->Velocity(), Engine::Vector3{});
        // The state asks for its target through the lambda, so it sees the move. The runner has
        // not left its place, as no frame has run, and a target almost on top of it gives no
        // direction to run in.
        target->GetTransform().SetPosition({0, 0.005f, 0});
        EXPECT_THROW(state.Tick(), std::logic_error);
    }
}

TEST_F(AgentsTest, PlayerMovementRunsOnAfterAWinAndStopsAtALoss) {
    struct Case {
        float speed;
        bool lose;
        float expectedZ;
    };
    // Thirty frames last half a second, so speed 2 covers 1 before the result. A win lets the
    // runner cover another 1 in the next thirty frames, while a loss leaves it at 1.
    for (Case c : {Case{2, false, 2}, Case{2, true, 1}, Case{0, false, 0}}) {
        Fresh();
        Machine();
        auto* mover = Make("Runner")->AddComponent<PlayerMovement>();
        mover->_speed = c.speed;
        Push<Core::RunningState>();
        Frames(30);
        Push<Core::WinState>();
        // A loss cannot be tried on the run that has just been won, so everything is set up again
        // and the pointer is moved to the new runner.
        if (c.lose) {
            Fresh();
            Machine();
            mover = Make("Runner")->AddComponent<PlayerMovement>();
            mover->_speed = c.speed;
            Push<Core::RunningState>();
            Frames(30);
            Push<Core::LoseState>();
        }
        Frames(30);
        // One frame at speed 2 covers about 0.033, so the tolerance allows for a single frame more
        // or less.
        EXPECT_NEAR(mover->GetTransform().Position().z, c.expectedZ, 0.05f) << c.speed << c.lose;
    }
}

// The first unit in the list's order within range, not the nearest, never the agent itself.
TEST_F(AgentsTest, GetNearestTakesTheFirstQualifyingUnitInListOrder) {
    auto* agent = Make("Agent")->AddComponent<CountingAgent>();
    auto* self = agent->GameObject().AddComponent<Enemy>();
    auto unit = [&](const std::string& name, float x) {
        Engine::SceneObject* o = Make(name);
        o->GetTransform().SetPosition({x, 0, 0});
        return o->AddComponent<Enemy>();
    };
    Enemy* far = unit("Far", 4);
    Enemy* near = unit("Near", 1);
    Enemy* edge = unit("Edge", 5);
    // Edge stands exactly at the range of 5 and is passed over, so the limit itself is outside.
    // The agent's own unit comes first at distance 0, which would satisfy even the range of 0.5 if
    // it were not skipped.
    std::vector<Enemy*> units = {self, edge, far, near};
    auto any = [](const Unit&) { return true; };
    EXPECT_EQ(agent->GetNearest(units, 5, any), &far->GetTransform());
    EXPECT_EQ(agent->GetNearest(units, 5, [&](const Unit& u) { return &u != far; }), &near->GetTransform());
    EXPECT_EQ(agent->GetNearest(units, 0.5f, any), nullptr);
}

TEST_F(AgentsTest, TheFacadeFindsThePlayerAndTheHasherTracksTheEnemies) {
    EXPECT_EQ(Core::CommonGameplayFacade::_player(), nullptr);
    Engine::SceneObject* probe = Make("Probe");
    probe->GetTransform().SetPosition({0, 0, 3});
    // With no player the distance is infinite, so a check for being close to the player fails
    // without a separate test for null.
    EXPECT_TRUE(std::isinf(Utilities::MathSugar::DistanceToPlayer(probe->GetTransform())));
    Engine::SceneObject* p = Make("Player");
    auto* player = p->AddComponent<Player>();
    EXPECT_EQ(Core::CommonGameplayFacade::_player(), player);
    EXPECT_FLOAT_EQ(Utilities::MathSugar::DistanceToPlayer(probe->GetTransform()), 3);
    // The facade has already returned this player, so the lookup after its destruction shows that
    // it does not hold on to the old pointer.
    scene().DestroyImmediate(p);
    auto* second = Make("Second")->AddComponent<Player>();
    EXPECT_EQ(Core::CommonGameplayFacade::_player(), second);

    auto* hasher = Make("Hasher")->AddComponent<UnitHasher>();
    Engine::SceneObject* e1 = Make("E1");
    e1->AddComponent<Enemy>();
    Make("E2")->AddComponent<Enemy>();
    Frame();
    EXPECT_EQ(hasher->Enemies().size(), 2u);
    scene().DestroyImmediate(e1);
    // No frame runs between the destruction and this check: the enemy has to leave the list at
    // once.
    EXPECT_EQ(hasher->Enemies().size(), 1u);
}

// Waits two seconds of game time between changes of state.
class PacedAgent : public AIBase {
public:
    bool go = false;
    std::shared_ptr<LambdaState> rest, walk;

protected:
    void InitStateMachine() override {
        // The machine is replaced before the transitions and the first state are set, since
        // assigning it afterwards would throw them away.
        _fsm = StateMachine(2);
        rest = std::make_shared<LambdaState>([] {}, "Rest");
        walk = std::make_shared<LambdaState>([] {}, "Walk");
        At(rest, walk, [this] { return go; });
        At(walk, rest, [this] { return !go; });
        _fsm.SetState(rest);
    }
};

// An agent made while another application with a later clock is current paces its machine on
// the clock of its own application, before and after the other is gone.
TEST_F(AgentsTest, AnAgentMadeWhileAnotherApplicationRunsPacesItsMachineOnItsOwnClock) {
    Engine::Testing::OtherApplication other;
    other.RunFor(100);
    auto* agent = Make("Agent")->AddComponent<PacedAgent>();
    agent->go = true;
    // 50 frames of 0.05 s make 2.5 s, just past the 2 s wait. A start time taken from the other
    // application's later clock would keep the agent in rest.
    Frames(50, 0.05f);
    EXPECT_EQ(agent->Machine().CurrentState(), agent->walk.get());
    other.End();
    agent->go = false;
    // The way back needs its own wait of 2 s, now counted with the other application ended.
    Frames(50, 0.05f);
    EXPECT_EQ(agent->Machine().CurrentState(), agent->rest.get());
}

}  // namespace
}  // namespace Zub
