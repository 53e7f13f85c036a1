#include "src/utilities/TransformFolders.h"

#include <string>

#include "engine/core/Application.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Utilities {

namespace {
struct MadeProjectilesFolder;
}  // namespace

Engine::Transform* TransformFolders::Projectiles() {
    Engine::Scene& scene = Engine::Application::Current().ActiveScene();
    if (Engine::SceneObject* authored = scene.FindObject("Projectiles")) return &authored->GetTransform();
    // The made folder's name differs from the one searched for, so it is remembered; without
    // that every call would add another folder.
    Engine::SceneObject* made = scene.Singleton<Engine::SceneObject, MadeProjectilesFolder>(
        [&scene] { return scene.CreateObject(std::string("Projectiles") + LazySugar::kCreatedAtRuntime); });
    return &made->GetTransform();
}

}  // namespace Zub::Utilities
