/*
 * Stops the tweens that target the copy's transform when it is taken back; tweens with other
 * targets are not addressed.
 */
#include "src/gameplay/PoolMember.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub {

void PoolMember::OnDispose() {
    Engine::Tweens::Kill(static_cast<const Engine::Object*>(&GetTransform()), false);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::PoolMember, Zub::Core::SmartScript)
    .Field("_poolType", &Zub::PoolMember::_poolType);
