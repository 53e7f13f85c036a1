/*
 * Small reactions to a moment in the level: the start of the object, the start of play, or a win
 * or loss. The three camera classes share RaiseOwnCamera and differ in when they call it; the
 * others switch on a result object or detach their object from its parent.
 */
#include "src/level_scripting/CameraPriorities.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/utilities/GameplaySugar.h"

namespace {
// Sets the value without comparing it to the current one, so a smaller number lowers the priority.
// Without a VirtualCamera on the object nothing happens.
void RaiseOwnCamera(const Engine::Component& c, int priority) {
    if (auto* vcam = c.GetComponent<Engine::VirtualCamera>()) vcam->SetPriority(priority);
}
}  // namespace

void SetCameraPriorityAfter::Start() { Engine::StartRoutine(*this, Raise()); }

Engine::Routine SetCameraPriorityAfter::Raise() {
    co_await Engine::Seconds(_after);
    // `_priority` is read after the wait, so a change made meanwhile counts; `_after` is read
    // before it.
    RaiseOwnCamera(*this, _priority);
}

void SetCameraPriorityOnGameRun::OnGameRun() { RaiseOwnCamera(*this, _priority); }

void SetCameraPriorityOnGameWin::OnGameWin() { RaiseOwnCamera(*this, _priority); }

void LevelEffects::OnGameWin() { Zub::Utilities::GameplaySugar::On(_winEffect.Get()); }

void LevelEffects::OnGameLose() { Zub::Utilities::GameplaySugar::On(_loseEffect.Get()); }

void SetNullParentOnStart::Start() { GetTransform().SetParent(nullptr, true); }

ENGINE_REGISTER_COMPONENT(SetCameraPriorityAfter, Engine::Behaviour)
    .Field("_priority", &SetCameraPriorityAfter::_priority)
    .Field("_after", &SetCameraPriorityAfter::_after);
ENGINE_REGISTER_COMPONENT(SetCameraPriorityOnGameRun, Zub::Core::GameStateMachineUser)
    .Field("_priority", &SetCameraPriorityOnGameRun::_priority);
ENGINE_REGISTER_COMPONENT(SetCameraPriorityOnGameWin, Zub::Core::GameStateMachineUser)
    .Field("_priority", &SetCameraPriorityOnGameWin::_priority);
ENGINE_REGISTER_COMPONENT(LevelEffects, Zub::Core::GameStateMachineUser)
    .Field("_winEffect", &LevelEffects::_winEffect)
    .Field("_loseEffect", &LevelEffects::_loseEffect);
ENGINE_REGISTER_COMPONENT(SetNullParentOnStart, Engine::Behaviour);
