#pragma once
#include "engine/core/Component.h"

namespace Zub {

// An interface panel with an opening delay of its own, used when the finish flow switches it on.
class Window : public Engine::Behaviour {
public:
    float _openDelay = 0;

    float OpenDelay() const { return _openDelay; }
};

}  // namespace Zub
