/*
 * Registers authoring helpers and moves the player to a chosen spawn point. OnValidate holds the
 * one piece of behaviour; the other types are registered here as plain data or as bare components.
 */
#include "src/tools/EditorTools.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/ai/Unit.h"

namespace Zub {

// Does nothing without a spawn point or a player. The position alone is copied, so the player
// keeps its rotation and scale. One player is moved, the first one found.
void PlayerSpawnUtilityPanel::OnValidate() {
    Engine::Transform* spawn = _currentSpawn.Get();
    if (!spawn) return;
    if (Player* player = GetScene().FindFirst<Player>(true))
        player->GetTransform().SetPosition(spawn->Position());
}

}  // namespace Zub

ENGINE_REGISTER_ASSET(Zub::Tools::AssetsPalette, Engine::Asset)
    .Field("_favourites", &Zub::Tools::AssetsPalette::_favourites);
ENGINE_REGISTER_COMPONENT(Zub::PlayerSpawnUtilityPanel, Engine::Behaviour)
    .Field("_currentSpawn", &Zub::PlayerSpawnUtilityPanel::_currentSpawn)
    .Operation("OnValidate", &Zub::PlayerSpawnUtilityPanel::OnValidate);
ENGINE_REGISTER_COMPONENT(Zub::PrefabPlacer, Engine::Behaviour)
    .Field("_prefabs", &Zub::PrefabPlacer::_prefabs)
    .Field("_offset", &Zub::PrefabPlacer::_offset);
ENGINE_REGISTER_COMPONENT(Zub::Tag1, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::Tag2, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::Tag3, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::Tag4, Zub::Core::SmartScript);
