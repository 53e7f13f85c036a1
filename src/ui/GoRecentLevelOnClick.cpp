/*
 * Loads the scene that the progression database reports as the last level when the button is
 * clicked. Loader and database are looked up per click, and if either is missing nothing happens.
 */
#include "src/ui/GoRecentLevelOnClick.h"

#include "engine/data/Register.h"
#include "src/core/SceneLoader.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void GoRecentLevelOnClick::OnClick() {
    using Utilities::LazySugar;
    auto* loader = LazySugar::FindLazy<Core::SceneLoader>();
    auto* db = LazySugar::FindLazy<Databases::GameProgressionDatabase>();
    if (loader && db) loader->LoadLevel(db->LastLevelScene());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::GoRecentLevelOnClick, Zub::UI::DButtonListener)
    .Operation("OnClick", &Zub::GoRecentLevelOnClick::OnClick);
