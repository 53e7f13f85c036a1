#pragma once
#include "src/core/SmartScript.h"
#include "src/gameplay/Health.h"

namespace Zub {

// Marks a collider that bullets hurt, naming the health they hurt (which may sit on another
// object, such as the body that owns this collider).
class DieOnCollideWithBullet : public Core::SmartScript {
public:
    Engine::Ref<Gameplay::Health> _health;
};

// Deals a fixed blow to every marked thing it runs into; the bullet itself stays.
class Bullet : public Core::SmartScript {
public:
    static constexpr float kDamage = 100;

    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Zub
