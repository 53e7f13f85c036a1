/*
 * Places a copy of the prefab at the given position and sets its resource to the amount that was
 * dropped.
 */
#include "src/ai/gathering/WoodDropper.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "src/ai/gathering/GatherableResource.h"

void WoodDropper::Drop(int gathered, Engine::Vector3 position) {
    Engine::Prefab* prefab = _prefab.Get();
    // Checked before anything is created, so a missing prefab leaves no pile behind, and the
    // message names the object to correct.
    if (!prefab)
        throw std::logic_error("WoodDropper on '" + GameObject().Name() + "' has no _prefab to drop");
    Engine::SceneObject* pile = Engine::Instantiate(*prefab, position, Engine::Quaternion::Identity());
    // The copy's own enable filled it up; the load it stands for replaces that.
    if (auto* resource = pile->GetComponentInChildren<GatherableResource>(true))
        resource->SetAvailable(gathered);
}

ENGINE_REGISTER_COMPONENT(WoodDropper, Engine::Behaviour).Field("_prefab", &WoodDropper::_prefab);
