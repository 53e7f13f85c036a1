#pragma once
#include "engine/core/Component.h"
#include "src/control/JoystickOnUiTolvar.h"

// Fires a copy of `bulletObj` each time the joystick lets go.
class BulletFiringSystem : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Object> bulletObj;
    Engine::Ref<JoystickOnUiTolvar> joystickOnUiTolvar;

    void Start() override;
    void FireBullet();
};
