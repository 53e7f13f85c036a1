#pragma once
#include "engine/core/Component.h"

namespace Zub::Utilities {

// Asks for a steady frame rate and quiets the engine's log; Apply sets the physics step and
// switches shadows and screen effects as configured.
class FPSBooster : public Engine::Behaviour {
public:
    int _desiredFPS = 60;
    float _physFPS = 33;
    bool _shadows = false;
    bool _pp = false;

    void Start() override;
    void Apply();
};

}  // namespace Zub::Utilities
