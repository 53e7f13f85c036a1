/*
 * Builds three states and the key tests that lead from one to another, then starts in idle. While
 * current, each state publishes the frame time under its own name.
 */
#include "src/ai/SampleAI.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/platform/WatchValues.h"
#include "src/ai/LambdaState.h"

namespace Zub {

namespace {
bool KeyDown(Engine::KeyCode key) { return Engine::Application::Current().GetInput().GetKeyDown(key); }

// The name is captured by copy because the lambda outlives this call. The states made here are all
// LambdaStates, so a StateMachine can tell them apart only by object.
std::shared_ptr<AIState> Watched(const std::string& name) {
    return std::make_shared<LambdaState>(
        [name] { Engine::WatchValues::Set(name, Engine::Application::Current().DeltaTime()); }, name);
}
}  // namespace

void SampleAI::InitStateMachine() {
    _fsm = StateMachine(0);
    auto idle = Watched("Idle");
    auto run = Watched("Run");
    auto rush = Watched("Rush");
    At(idle, run, [] { return KeyDown(Engine::KeyCode::O); });
    At(run, idle, [] { return KeyDown(Engine::KeyCode::I); });
    At(run, rush, [] { return KeyDown(Engine::KeyCode::Y); });
    At(rush, run, [] { return KeyDown(Engine::KeyCode::Q); });
    _fsm.SetState(idle);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SampleAI, Zub::AIBase);
