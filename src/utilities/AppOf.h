#pragma once
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace Zub::Utilities {

// The application that runs a scene; the current one for a scene made on its own (tools, tests).
inline Engine::Application& AppOf(const Engine::Scene& scene) { return Engine::Application::Of(scene); }
inline Engine::Application& AppOf(const Engine::Component& c) { return AppOf(c.GetScene()); }

}  // namespace Zub::Utilities
