#pragma once
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace Zub::Utilities {

// The application that runs a scene; the current one for a scene made on its own (tools, tests).
inline Engine::Application& AppOf(const Engine::Scene& scene) { return Engine::Application::Of(scene); }
inline Engine::Application& AppOf(const Engine::Component& c) { return AppOf(c.GetScene()); }

// The running application's active scene; none before the first load or without an application.
// For static helpers with no object at hand; on every facade access, so it stays inline.
[[gnu::always_inline]] inline Engine::Scene* RunningScene() {
    Engine::Application* app = Engine::Application::TryCurrent();
    return app ? app->TryActiveScene() : nullptr;
}

}  // namespace Zub::Utilities
