#include "src/utilities/TransformSugar.h"

#include "engine/core/SceneObject.h"
#include "engine/data/SceneLoader.h"

namespace Zub::Utilities {

std::vector<Engine::Transform*> TransformSugar::GetChildTransforms(const Engine::Transform& target) {
    return target.Children();
}

Engine::Transform* TransformSugar::GetLastChild(const Engine::Transform& target) {
    return target.ChildCount() ? target.GetChild(target.ChildCount() - 1) : nullptr;
}

void TransformSugar::ClearChildren(Engine::Transform& target) {
    // Destroying a child edits the list being walked, so walk a copy through handles.
    std::vector<Engine::Ref<Engine::SceneObject>> children;
    for (Engine::Transform* child : target.Children()) children.emplace_back(&child->GameObject());
    for (auto& child : children)
        if (Engine::SceneObject* o = child.Get()) Engine::DestroyImmediate(o);
}

}  // namespace Zub::Utilities
