#pragma once
#include "engine/core/Component.h"

namespace Zub::Gameplay {

// Scene-start entry point (a loader or menu scene) that opens the level scene last played.
class LastLevelSceneLoader : public Engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Zub::Gameplay
