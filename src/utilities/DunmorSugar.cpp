/*
 * Turns random draws into yes-or-no answers, points and physics pushes. Both force methods draw
 * their strengths from Vector2 ranges, push the body, then pass it to AddRandomTorque for the
 * spin. Nothing is remembered between calls.
 */
#include "src/utilities/DunmorSugar.h"

#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"

namespace Zub::Utilities {

bool DunmorSugar::Yes(float chance) { return chance >= Engine::Random::Value(); }

Engine::Vector3 DunmorSugar::RandomPointInsideBoxY0(Engine::Vector3 a, bool includeNegative) {
    // Without negatives the range starts at zero: a.x = 3 gives 0 to 3 instead of -3 to 3.
    const float x = Engine::Random::Range(includeNegative ? -a.x : 0.0f, a.x);
    const float z = Engine::Random::Range(includeNegative ? -a.z : 0.0f, a.z);
    return {x, 0, z};
}

namespace {
void AddRandomTorque(Engine::Rigidbody& body, Engine::Vector2 torque) {
    // One draw bounds all three axes, yet each axis draws its own value: t = 4 may give (-1, 3.5,
    // 2).
    const float t = DMath::RandomFloat(torque);
    body.AddTorque({DMath::Random(-t, t), DMath::Random(-t, t), DMath::Random(-t, t)},
                   Engine::ForceMode::Impulse);
}
}  // namespace

void DunmorSugar::AddForceAndTorque(Engine::Rigidbody& body, Engine::Vector3 target, Engine::Vector2 force,
                                    Engine::Vector2 torque) {
    const Engine::Vector3 towards = target - body.Position();
    const float length = towards.Magnitude();
    // Dividing by a length near zero would blow up, so a body already at the target gets no push,
    // only the spin.
    const Engine::Vector3 direction = length < 0.00001f ? Engine::Vector3{} : towards / length;
    body.AddForce(direction * DMath::RandomFloat(force), Engine::ForceMode::Impulse);
    AddRandomTorque(body, torque);
}

void DunmorSugar::AddExplosiveForceAndTorque(Engine::Rigidbody& body, Engine::Vector3 target,
                                             Engine::Vector2 force, Engine::Vector2 radius,
                                             Engine::Vector2 upwards, Engine::Vector2 torque) {
    const float strength = DMath::RandomFloat(force);
    const float r = DMath::RandomFloat(radius);
    const float lift = DMath::RandomFloat(upwards);
    body.AddExplosionForce(strength, target, r, lift);
    AddRandomTorque(body, torque);
}

}  // namespace Zub::Utilities
