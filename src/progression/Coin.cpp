/*
 * Pays a picked coin's cost into the player's money and switches on its effect.
 */
#include "src/progression/Coin.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/GameProgressionDatabase.h"

namespace Zub::Gameplay {

void Coin::OnPick(Engine::SceneObject*) {
    // Setting Money is enough to save it, as the enabled database listens for the change. Without
    // a database only the effect happens.
    if (Databases::GameProgressionDatabase* db = Core::CommonGameplayFacade::_db())
        db->Money.SetValue(db->Money.Value() + static_cast<float>(_cost));
    if (Engine::SceneObject* effect = _pickEffect.Get()) effect->SetActive(true);
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::Coin, Zub::Gameplay::Collectable)
    .Field("_cost", &Zub::Gameplay::Coin::_cost)
    .Field("_pickEffect", &Zub::Gameplay::Coin::_pickEffect);
