/*
 * On scene start, asks the progress database which scene to open and hands that number to the
 * scene loader; when either of the two cannot be found, nothing is loaded.
 */
#include "src/progression/LastLevelSceneLoader.h"

#include "engine/data/Register.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Gameplay {

void LastLevelSceneLoader::Start() {
    using Utilities::LazySugar;
    auto* loader = LazySugar::FindLazy<Core::SceneLoader>(GetScene());
    auto* db = LazySugar::FindLazy<Databases::GameProgressionDatabase>(GetScene());
    if (loader && db) loader->LoadLevel(db->LastLevelScene());
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::LastLevelSceneLoader, Engine::Behaviour);
