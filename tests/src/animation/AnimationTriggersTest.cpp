/*
 * Checks which animations start when the game state machine changes state. Build sets up the
 * machine and a trigger whose lists hold waiting animations, and each animation is noted by name
 * in a map; the test pushes states and asks Played which names have started. Both cases get their
 * own scene and an emptied map.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/animation/AnimationTriggers.h"
#include "src/animation/MovementAnimation.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "tests/src/animation/AnimationTestSupport.h"

namespace Zub::Testing {
namespace {

using _3rd::Zub_Scripts::Gameplay::PlayDAnimationOnGameState;
using Animations::AnimationPlayMode;
using Animations::MovementAnimation;

// One waiting animation per list slot, named after the moment it belongs to.
class PlayDAnimationOnGameStateTest : public AnimationTest {
protected:
    // The lists are filled while the holder is inactive, so the trigger wakes with them in place.
    // One frame passes before a state is pushed.
    void Build() {
        machine = Make("Game")->AddComponent<Core::GameStateMachine>();
        Engine::SceneObject* holder = Make("Show");
        holder->SetActive(false);
        trigger = holder->AddComponent<PlayDAnimationOnGameState>();
        trigger->_onRunning = {Animation("running")};
        trigger->_onWin = {Animation("win 1"), Animation("win 2")};
        trigger->_onLose = {Animation("lose")};
        trigger->_onGameFinish = {Animation("finish")};
        holder->SetActive(true);
        Frame(kDt);
    }
    Engine::Ref<Animations::DAnimation> Animation(const std::string& name) {
        Engine::SceneObject* o;
        auto* a = Add<MovementAnimation>(o, name);
        a->_playMode = AnimationPlayMode::PlayByScript;
        a->_endPoint = {0, 1, 0};
        o->SetActive(true);
        animations[name] = a;
        return a;
    }
    // The map is walked in key order, so names come out sorted whatever the order of play;
    // expected lists have to be written alphabetically.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (auto& [name, a] : animations)
            if (a->Plays() > 0) out.push_back(name);
        return out;
    }

    Core::GameStateMachine* machine = nullptr;
    PlayDAnimationOnGameState* trigger = nullptr;
    std::map<std::string, MovementAnimation*> animations;
};

TEST_F(PlayDAnimationOnGameStateTest, EachMomentPlaysItsOwnListAndAResultAlsoPlaysTheFinishList) {
    struct Case {
        bool win;
        std::vector<std::string> played;
    };
    const std::vector<Case> cases = {
        {true, {"finish", "running", "win 1", "win 2"}},
        {false, {"finish", "lose", "running"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "lose");
        Restart(false);
        NewScene("Animations");
        // The map still points into the previous case's scene, and Played would read those
        // animations.
        animations.clear();
        Build();
        EXPECT_TRUE(Played().empty()) << "nothing plays before the game runs";
        machine->Push(std::make_shared<Core::RunningState>());
        // No frame runs in between: pushing a state starts the animations within the call.
        EXPECT_EQ(Played(), std::vector<std::string>{"running"});
        if (c.win)
            machine->Push(std::make_shared<Core::WinState>());
        else
            machine->Push(std::make_shared<Core::LoseState>());
        // Play counts are not reset between pushes, so running stays in the list beside the
        // result.
        EXPECT_EQ(Played(), c.played);
        Wait(1.1f);
        EXPECT_NEAR(Pos(&animations["running"]->GameObject()).y, 1, 1e-4f) << "the played animation ran";
    }
}

}  // namespace
}  // namespace Zub::Testing
