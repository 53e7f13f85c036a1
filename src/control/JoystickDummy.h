#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

// A stick without a screen: the offset of a knob object from its parent is the deflection.
// The knob is held within `radius`, and `output` reads local z as x and local y as y.
class JoystickDummy : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> knob;
    float radius = 1;
    Engine::Vector2 output;

    void Start() override;
    void Update() override;
};
