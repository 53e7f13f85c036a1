/*
 * Carries out the object and component operations that involve the scene: activity and enabled
 * changes are recorded and passed to Scene, which runs the resulting hooks, and a new component
 * gets its owner before Scene is told of it.
 */
#include "engine/core/SceneObject.h"

#include <stdexcept>

#include "engine/core/Scene.h"

namespace Engine {

SceneObject::~SceneObject() {
    // Components go in reverse order so later ones may still see earlier ones.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (attached_) scene_->RefreshActivity(*this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument("AddComponent: no component given");
    if (dynamic_cast<Transform*>(component.get()))
        throw std::invalid_argument("AddComponent: an object has exactly one transform");
    if (destroying_) throw std::logic_error("AddComponent: object '" + Name() + "' is being destroyed");
    Component* c = component.get();
    c->owner_ = this;
    c->SetName(Name());
    components_.push_back(std::move(component));
    // Comes last because Awake may run inside this call and needs the owner and the stored
    // component in place.
    scene_->OnComponentAdded(*this, *c);
    return c;
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }

// Without an owner there is no scene to run hooks, so only the flag changes; Enable reads it
// later.
void Behaviour::SetEnabled(bool enabled) {
    if (owner_) {
        owner_->GetScene().SetBehaviourEnabled(*this, enabled);
    } else {
        enabled_ = enabled;
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroying_;
}

}  // namespace Engine
