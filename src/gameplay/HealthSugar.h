#pragma once

namespace Engine {
class SceneObject;
}

namespace Zub::Utilities {

// The framework's one way to remove an object after a delay: a thing with health dies (so its
// death style, effects and events run), anything else is simply destroyed.
struct HealthSugar {
    // With a Health on the target (or, with checkHierarchy, below or above it): a blow of its
    // maximum points from `killer` after `delay` seconds of real time, also while the game is
    // paused. Without one: destroyed after `delay` seconds of game time.
    static void Kill(Engine::SceneObject* target, Engine::SceneObject* killer, float delay,
                     bool checkHierarchy);
    static void KillSelf(Engine::SceneObject* target, float delay, bool checkHierarchy) {
        Kill(target, target, delay, checkHierarchy);
    }
};

}  // namespace Zub::Utilities
