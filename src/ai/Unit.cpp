/*
 * Registers the unit components, each with its direct base, and supplies the facade's player
 * lookup through the Singleton template.
 */
#include "src/ai/Unit.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub::Core {

Player* CommonGameplayFacade::_player() { return Singleton<Player>(); }

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Unit, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::Player, Zub::Unit);
ENGINE_REGISTER_COMPONENT(Zub::Enemy, Zub::Unit);
