#include "src/core/PausablesHub.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Core {

std::vector<Engine::Ref<PausablesMember>>& PausablesHub::_pausables() {
    static std::vector<Engine::Ref<PausablesMember>> list;
    // A new launch starts with an empty register; scene changes keep it.
    [[maybe_unused]] static const bool resetRegistered =
        (Engine::Application::AddStaticReset([] { list.clear(); }), true);
    return list;
}

void PausablesMember::Awake() {
    if (PausablesHub* hub = Utilities::LazySugar::FindLazy<PausablesHub>()) hub->AddPausable(this);
}

void PausablesHub::AddPausable(PausablesMember* newPausable) { _pausables().emplace_back(newPausable); }

void PausablesHub::UpdatePausablesActivityAccordingToState() {
    std::erase_if(_pausables(), [](const Engine::Ref<PausablesMember>& m) {
        return !m || !m->GameObject().IsAlive() || m->GameObject().IsBeingDestroyed();
    });
}

void PausablesHub::OnEnable() {
    _gameStateMachine = Utilities::LazySugar::FindLazy<GameStateMachine>();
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
