/*
 * Builds a three-state machine whose transitions poll key presses. The states are all LambdaState
 * objects, so their four transitions share one list and are told apart by source object. Q pressed
 * in Idle therefore meets its condition but changes nothing.
 */
#include "src/ai/SampleAI.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/platform/WatchValues.h"
#include "src/ai/LambdaState.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void SampleAI::InitStateMachine() {
    _fsm = StateMachine(0);
    // The agent's own application: its keys and its frame time.
    Engine::Application& app = Utilities::AppOf(*this);
    // The name is captured by copy because the action outlives this call; the application is
    // captured by reference and must outlive the machine.
    auto watched = [&app](const std::string& name) {
        return std::make_shared<LambdaState>(
            [&app, name] { Engine::WatchValues::Set(name, app.DeltaTime()); }, name);
    };
    auto idle = watched("Idle");
    auto run = watched("Run");
    auto rush = watched("Rush");
    auto key = [&app](Engine::KeyCode k) { return [&app, k] { return app.GetInput().GetKeyDown(k); }; };
    At(idle, run, key(Engine::KeyCode::O));
    At(run, idle, key(Engine::KeyCode::I));
    At(run, rush, key(Engine::KeyCode::Y));
    At(rush, run, key(Engine::KeyCode::Q));
    _fsm.SetState(idle);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SampleAI, Zub::AIBase);
