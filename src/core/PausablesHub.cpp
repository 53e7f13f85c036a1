#include "src/core/PausablesHub.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Core {

namespace {
// The running application's register: scene changes keep it, a new launch starts empty.
struct Pausables {
    std::vector<Engine::Ref<PausablesMember>> list;
};
}  // namespace

std::vector<Engine::Ref<PausablesMember>>& PausablesHub::_pausables() {
    return Engine::Application::Current().Local<Pausables>().list;
}

void PausablesMember::Awake() {
    if (PausablesHub* hub = Utilities::LazySugar::FindLazy<PausablesHub>(GetScene())) hub->AddPausable(this);
}

void PausablesHub::AddPausable(PausablesMember* newPausable) { _pausables().emplace_back(newPausable); }

void PausablesHub::UpdatePausablesActivityAccordingToState() {
    std::erase_if(_pausables(), [](const Engine::Ref<PausablesMember>& m) {
        return !m || !m->GameObject().IsAlive() || m->GameObject().IsBeingDestroyed();
    });
}

void PausablesHub::OnEnable() {
    _gameStateMachine = Utilities::LazySugar::FindLazy<GameStateMachine>(GetScene());
    // The machine tells only the exact kind pushed, and nothing is ever of the base kind: this
    // subscription is there for a machine that one day notifies bases too.
    if (GameStateMachine* machine = _gameStateMachine.Get())
        machine->On<GameState>([this] { UpdatePausablesActivityAccordingToState(); }, &GameObject(), this);
}

ENGINE_REGISTER_COMPONENT(PausablesMember, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(PausablesHub, Engine::Behaviour)
    .Field("_gameStateMachine", &PausablesHub::_gameStateMachine)
    .Operation("UpdatePausablesActivityAccordingToState",
               &PausablesHub::UpdatePausablesActivityAccordingToState);

}  // namespace Zub::Core
