#include "src/ai/Unit.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

namespace {
Engine::Ref<Player> playerCache;
[[maybe_unused]] const bool cacheResetRegistered =
    (Engine::Application::AddStaticReset([] { playerCache.Reset(); }), true);
}  // namespace

Player* CommonGameplayFacade::_player() {
    if (Player* p = playerCache.Get()) return p;
    return Resolve(playerCache);
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Unit, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::Player, Zub::Unit);
ENGINE_REGISTER_COMPONENT(Zub::Enemy, Zub::Unit);
