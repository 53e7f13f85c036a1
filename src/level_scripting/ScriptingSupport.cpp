/*
 * Waits in a coroutine and then runs a callback; a zero or negative delay skips the coroutine.
 */
#include "src/level_scripting/ScriptingSupport.h"

#include "engine/routine/Routine.h"

namespace Scripting {

namespace {
// The action is taken by value so that the coroutine still owns it after AfterDelay has returned.
Engine::Routine WaitThen(float delay, std::function<void()> action) {
    co_await Engine::Seconds(delay);
    action();
}
}  // namespace

void AfterDelay(Engine::Component& owner, float delay, std::function<void()> action) {
    if (delay <= 0) {
        action();
        return;
    }
    Engine::StartRoutine(owner, WaitThen(delay, std::move(action)), Engine::RoutineStop::OnDisable);
}

}  // namespace Scripting
