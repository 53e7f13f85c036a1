/*
 * On a click, passes the button's level number to the scene loader looked up from the scene; when
 * none is found, the click does nothing.
 */
#include "src/ui/LoadLevelOnClick.h"

#include "engine/data/Register.h"
#include "src/core/SceneLoader.h"
#include "src/utilities/LazySugar.h"

namespace Zub::UI {

void LoadLevelOnClick::OnClick() {
    if (auto* loader = Utilities::LazySugar::FindLazy<Core::SceneLoader>(GetScene()))
        loader->LoadLevel(levelNumber);
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::LoadLevelOnClick, Zub::UI::DButtonListener)
    .Field("levelNumber", &Zub::UI::LoadLevelOnClick::levelNumber)
    .Operation("OnClick", &Zub::UI::LoadLevelOnClick::OnClick);
