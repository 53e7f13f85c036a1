/*
 * Hooks the facade's cache reset into the application's static resets through a namespace-scope
 * initializer.
 */
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

void CommonGameplayFacade::ResetCaches() { _stateMachineCache.Reset(); }

namespace {
[[maybe_unused]] const bool resetRegistered =
    (Engine::Application::AddStaticReset([] { CommonGameplayFacade::ResetCaches(); }), true);
}  // namespace

}  // namespace Zub::Core
