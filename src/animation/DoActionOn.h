#pragma once
#include "engine/core/Component.h"
#include "engine/data/EventList.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace Zub::Common {

// Raises its calls on the frame a key goes down.
class DoActionOnKeyDown : public Engine::Behaviour {
public:
    Engine::KeyCode keyCode = Engine::KeyCode::None;
    Engine::EventList action;

    void Update() override;
};

// Raises its calls once, a drawn number of seconds (game time) after the first frame.
class DoActionOnStart : public Engine::Behaviour {
public:
    Engine::EventList action;
    Engine::Vector2 delay{0, 0};

    void Start() override;
};

// Raises its calls once for every finger that lands on the screen.
class DoActionOnTap : public Engine::Behaviour {
public:
    Engine::EventList action;

    void Update() override;
};

}  // namespace Zub::Common
