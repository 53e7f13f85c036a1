/*
 * Moves the object toward the player by a step that grows each frame. Start looks up the player
 * once, a trigger contact with a player sets the step to its starting length, and Update grows and
 * applies it. Until then the factor is zero, and multiplying keeps it there, so nothing moves.
 */
#include "src/gameplay/MagnetizeToPlayer.h"

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/physics/Collider.h"
#include "src/ai/Unit.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub::Gameplay {

void MagnetizeToPlayer::Start() {
    Player* player = GetScene().FindFirst<Player>();
    _player = player ? &player->GetTransform() : nullptr;
}

void MagnetizeToPlayer::OnTriggerEnter(Engine::Collider& other) {
    if (Utilities::GameplaySugar::Is<Player>(&other)) StartMagnetize();
}

// Counted per frame, not per second, so the pull is quicker at higher frame rates.
void MagnetizeToPlayer::Update() {
    // Grown before use: with the defaults the first step is 0.1 * 1.01 = 0.101 units.
    _magnetForceFactor *= magnetForceIncrease;
    Engine::Transform* player = _player.Get();
    Engine::Vector3 direction;
    if (player) {
        Engine::Vector3 delta = player->Position() - GetTransform().Position();
        float d = delta.Magnitude();
        // Skipped when the two positions practically coincide, where dividing by the distance
        // would blow up.
        if (d >= 0.00001f) direction = delta / d;
    }
    _magnetForce = direction * _magnetForceFactor;
    GetTransform().SetPosition(GetTransform().Position() + _magnetForce);
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::MagnetizeToPlayer, Engine::Behaviour)
    .Field("magnetStartForce", &Zub::Gameplay::MagnetizeToPlayer::magnetStartForce)
    .Field("magnetForceIncrease", &Zub::Gameplay::MagnetizeToPlayer::magnetForceIncrease)
    .Operation("StartMagnetize", &Zub::Gameplay::MagnetizeToPlayer::StartMagnetize);
