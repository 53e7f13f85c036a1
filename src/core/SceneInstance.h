#pragma once
#include "engine/core/Scene.h"
#include "src/utilities/AppOf.h"

namespace Zub::Core {

// A kind's static `instance`, held by the scene instead of the process: it reads the one the
// running scene holds, none once that one is destroyed and none in a new scene until a component
// makes itself the instance there. Which one that is (the first or the last created) is the
// kind's own choice, made where it assigns.
template <class T>
class SceneInstance {
public:
    T* Get() const {
        const Engine::Scene* scene = Utilities::RunningScene();
        return scene ? In(*scene) : nullptr;
    }
    // The instance of a given scene, for a component that asks about its own.
    T* In(const Engine::Scene& scene) const { return scene.Instance<T, SceneInstance>(); }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }

    // Makes c the instance of its own scene; none clears the running scene's.
    SceneInstance& operator=(T* c) {
        if (c) {
            c->GetScene().template SetInstance<T, SceneInstance>(c);
        } else if (Engine::Scene* scene = Utilities::RunningScene()) {
            scene->template SetInstance<T, SceneInstance>(nullptr);
        }
        return *this;
    }
};

}  // namespace Zub::Core
