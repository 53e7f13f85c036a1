#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Zub {

// Agents write to interface labels and to labels standing in the world alike.
struct AILabels {
    // The first interface or world label on the object or below it.
    static Engine::Behaviour* FindIn(const Engine::SceneObject& o);
    static void Set(Engine::Behaviour* label, const std::string& text);
    static std::string Get(const Engine::Behaviour* label);
};

}  // namespace Zub
