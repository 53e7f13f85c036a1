#pragma once
#include <vector>

#include "engine/core/Transform.h"

namespace Zub::Utilities {

struct TransformSugar {
    // A new list of the direct children, in sibling order.
    static std::vector<Engine::Transform*> GetChildTransforms(const Engine::Transform& target);
    static Engine::Transform* GetLastChild(const Engine::Transform& target);
    // Destroys every direct child at once, not at the end of the frame.
    static void ClearChildren(Engine::Transform& target);
};

}  // namespace Zub::Utilities
