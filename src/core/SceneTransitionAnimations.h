#pragma once
#include "engine/core/SceneObject.h"
#include "src/core/SmartScript.h"

namespace Zub::Core {

// Shows a transition object while the scene is being replaced.
class SceneTransitionAnimations : public SmartScript {
public:
    Engine::Ref<Engine::SceneObject> _fadeOut;

    void Start() override;
    // Shows _fadeOut after the scene-load delay, in real time.
    void FadeOut();
};

}  // namespace Zub::Core
