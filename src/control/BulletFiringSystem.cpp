/*
 * Subscribes to the joystick's disable event at start and answers it by copying the bullet
 * template at this object's position and rotation. Without a joystick, FireBullet still works as a
 * registered operation.
 */
#include "src/control/BulletFiringSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"

void BulletFiringSystem::Start() {
    if (JoystickOnUiTolvar* j = joystickOnUiTolvar.Get()) {
        Engine::Ref<BulletFiringSystem> self = this;
        j->actionOnJoystickDisable.AddListener(
            [self] {
                // The reference is resolved at each call, so an event that finds no component
                // fires nothing.
                if (BulletFiringSystem* s = self.Get()) s->FireBullet();
            },
            this);
    }
}

void BulletFiringSystem::FireBullet() {
    if (Engine::Object* templ = bulletObj.Get())
        Engine::Instantiate(*templ, GetTransform().Position(), GetTransform().Rotation());
}

ENGINE_REGISTER_COMPONENT(BulletFiringSystem, Engine::Behaviour)
    .Field("bulletObj", &BulletFiringSystem::bulletObj)
    .Field("joystickOnUiTolvar", &BulletFiringSystem::joystickOnUiTolvar)
    .Operation("FireBullet", &BulletFiringSystem::FireBullet);
