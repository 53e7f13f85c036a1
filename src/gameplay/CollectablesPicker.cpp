/*
 * Hands each still unpicked ICollectable found on a touching collider's object to this object as
 * owner; Picked is raised last, so its listeners find the pick already made.
 */
#include "src/gameplay/CollectablesPicker.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/physics/Collider.h"
#include "src/gameplay/ICollectable.h"

namespace Zub::Gameplay {

void CollectablesPicker::OnTriggerEnter(Engine::Collider& other) {
    ICollectable* item = other.GameObject().GetComponent<ICollectable>();
    if (!item || item->IsPicked()) return;
    item->Pick(&GameObject());
    Picked.Invoke(&GameObject());
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::CollectablesPicker, Engine::Behaviour);
