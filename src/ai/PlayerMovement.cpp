/*
 * Moves the object along its own forward axis in each update while movement is allowed.
 */
#include "src/ai/PlayerMovement.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void PlayerMovement::Update() {
    if (!_canMove) return;
    Engine::Transform& t = GetTransform();
    // Scaling by the frame time keeps the pace independent of the frame rate: speed 6 over 0.5 s
    // gives 3 units.
    t.SetPosition(t.Position() + t.Forward() * (_speed * Zub::Utilities::AppOf(*this).DeltaTime()));
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::PlayerMovement, Zub::Core::GameStateMachineUser)
    .Field("_speed", &Zub::PlayerMovement::_speed)
    .Field("_canMove", &Zub::PlayerMovement::_canMove)
    .Operation("SetCanMove", &Zub::PlayerMovement::SetCanMove);
