/*
 * Turns the win, lose and draw operations into states pushed on the state machine that the
 * gameplay facade returns. Each call creates a fresh state object.
 */
#include "src/core/_1_PushWinLoseState.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

namespace {
// T must be default-constructible. Without a machine the call does nothing and no state is
// created.
template <class T>
void PushNew() {
    if (GameStateMachine* m = CommonGameplayFacade::_stateMachine()) m->Push(std::make_shared<T>());
}
}  // namespace

void _1_PushWinLoseState::PushWin() { PushNew<WinState>(); }
void _1_PushWinLoseState::PushLose() { PushNew<LoseState>(); }
void _1_PushWinLoseState::PushDraw() { PushNew<DrawState>(); }

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::_1_PushWinLoseState, Zub::Core::SmartScript)
    .Operation("PushWin", &Zub::Core::_1_PushWinLoseState::PushWin)
    .Operation("PushLose", &Zub::Core::_1_PushWinLoseState::PushLose)
    .Operation("PushDraw", &Zub::Core::_1_PushWinLoseState::PushDraw);
