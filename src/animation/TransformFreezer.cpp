/*
 * Records the world position and rotation in Awake, then writes the frozen parts back in every
 * LateUpdate.
 */
#include "src/animation/TransformFreezer.h"

#include "engine/core/Transform.h"
#include "engine/data/Register.h"

namespace Zub::Common {

void TransformFreezer::Awake() {
    initialPosition = GetTransform().Position();
    initialRotation = GetTransform().Rotation();
}

void TransformFreezer::LateUpdate() {
    Engine::Transform& t = GetTransform();
    // Starting from the present position leaves the other axes free: recorded (1, 2, 3), now (5,
    // 6, 7), with only freezeY set, gives (5, 2, 7).
    Engine::Vector3 p = t.Position();
    if (freezeX) p.x = initialPosition.x;
    if (freezeY) p.y = initialPosition.y;
    if (freezeZ) p.z = initialPosition.z;
    // With no axis frozen, the position is not written at all.
    if (freezeX || freezeY || freezeZ) t.SetPosition(p);
    if (freezeRotation) t.SetRotation(initialRotation);
}

}  // namespace Zub::Common

ENGINE_REGISTER_COMPONENT(Zub::Common::TransformFreezer, Engine::Behaviour)
    .Field("freezeX", &Zub::Common::TransformFreezer::freezeX)
    .Field("freezeY", &Zub::Common::TransformFreezer::freezeY)
    .Field("freezeZ", &Zub::Common::TransformFreezer::freezeZ)
    .Field("freezeRotation", &Zub::Common::TransformFreezer::freezeRotation);
