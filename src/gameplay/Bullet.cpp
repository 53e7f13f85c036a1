/*
 * Applies fixed damage on contact, through the health named by the marker on the object hit;
 * things without a marker are ignored.
 */
#include "src/gameplay/Bullet.h"

#include "engine/data/Register.h"
#include "engine/physics/Collision.h"

namespace Zub {

void Bullet::OnCollisionEnter(const Engine::Collision& collision) {
    auto* target = Utilities::GameplaySugar::Get<DieOnCollideWithBullet>(collision);
    if (!target) return;
    // The bullet's object is passed along as the origin of the damage.
    if (Gameplay::Health* health = target->_health.Get()) health->ApplyDamage(&GameObject(), kDamage);
}

ENGINE_REGISTER_COMPONENT(DieOnCollideWithBullet, Core::SmartScript)
    .Field("_health", &DieOnCollideWithBullet::_health);
ENGINE_REGISTER_COMPONENT(Bullet, Core::SmartScript);

}  // namespace Zub
