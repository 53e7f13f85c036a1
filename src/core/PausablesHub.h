#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "src/core/GameStateMachine.h"
#include "src/utilities/ILazy.h"

namespace Zub::Core {

class PausablesHub;

// Marks its object as one that pauses with the game; it signs up with the scene's hub when made.
class PausablesMember : public Engine::Behaviour {
public:
    void Awake() override;
};

// The register of the objects that pause with the game, tied to the scene's state machine. It
// keeps its list tidy and leaves what pausing means to the members.
class PausablesHub : public Engine::Behaviour, public Utilities::ILazy {
public:
    // Shared by every scene of the run; handles, so that members of a scene long gone read as
    // destroyed instead of pointing at freed memory.
    static std::vector<Engine::Ref<PausablesMember>>& _pausables();
    Engine::Ref<GameStateMachine> _gameStateMachine;

    void AddPausable(PausablesMember* newPausable);
    // Drops every member that is gone.
    void UpdatePausablesActivityAccordingToState();

    void OnEnable() override;
};

}  // namespace Zub::Core
