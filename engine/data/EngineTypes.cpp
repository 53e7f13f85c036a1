/*
 * Enters the engine's base classes and built-in types in the type registry, and names SetActive
 * and SetEnabled as operations that event lists can call.
 */
#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_TYPE(SceneObject, void).Operation("SetActive", &SceneObject::SetActive);
ENGINE_REGISTER_TYPE(Component, Object);
ENGINE_REGISTER_TYPE(Behaviour, Component).Operation("SetEnabled", &Behaviour::SetEnabled);
ENGINE_REGISTER_COMPONENT(Transform, Component);
ENGINE_REGISTER_TYPE(Asset, Object);
ENGINE_REGISTER_ASSET(Prefab, Asset);

}  // namespace Engine
