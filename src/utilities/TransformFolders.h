#pragma once
#include "engine/core/Transform.h"

namespace Zub::Utilities {

struct TransformFolders {
    // The scene's "Projectiles" folder object; made ("Projectiles [created at runtime]") when the
    // scene has none, and that one is reused afterwards.
    static Engine::Transform* Projectiles();
};

}  // namespace Zub::Utilities
