/*
 * Copies the stores' unsaved flag to the label object's active state, at Start and again in each
 * LateUpdate.
 */
#include "src/ui/SaveWarning.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/persist/Stores.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void SaveWarning::Refresh() {
    Engine::SceneObject* shown = label.Get();
    if (!shown) return;
    const bool unsaved = Zub::Utilities::AppOf(*this).GetStores().Unsaved();
    // This runs every frame, so the object is touched only when its state differs.
    if (shown->ActiveSelf() != unsaved) shown->SetActive(unsaved);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SaveWarning, Engine::Behaviour).Field("label", &Zub::SaveWarning::label);
