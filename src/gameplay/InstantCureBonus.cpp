/*
 * Forwards the pick to the picker's Health; Heal throws unless _healPoints is above zero, and any
 * positive amount fills a hurt picker to at least its maximum.
 */
#include "src/gameplay/InstantCureBonus.h"

#include "engine/data/Register.h"
#include "src/gameplay/Health.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void InstantCureBonus::OnPick(Engine::SceneObject* owner) {
    Utilities::GameplaySugar::Get<Gameplay::Health>(owner, false)->Heal(_healPoints);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::InstantCureBonus, Zub::Gameplay::Collectable)
    .Field("_healPoints", &Zub::InstantCureBonus::_healPoints);
