#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class JoystickDummy;

// Feeds the dummy stick's output, smoothed, into the "BlendX" and "BlendY" parameters of the
// reference hand's controller, which blends hand poses by steering direction.
class RootRbAnimBlendControl : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Animator> anim;
    Engine::Ref<JoystickDummy> joystickDummy;
    Engine::Vector2 smoothedInput;
    float smoothingSpeed = 5;

    void ApplyBlend();
    void Update() override { ApplyBlend(); }
};
