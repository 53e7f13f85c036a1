#pragma once
#include "engine/core/Component.h"

namespace Zub::UI {

// Puts its object under the scene's interface canvas at start, keeping where it is on screen;
// lets templates built outside the canvas carry interface parts.
class CanvasChild : public Engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Zub::UI
