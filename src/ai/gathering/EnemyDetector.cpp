#include "src/ai/gathering/EnemyDetector.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/physics/Collider.h"

namespace {
Beast* BeastOf(Engine::Collider& c) { return c.GameObject().GetComponentInParent<Beast>(); }
}  // namespace

Engine::Vector3 EnemyDetector::GetNearestBeastPosition() const {
    if (Beast* b = _detectedBeast.Get()) return b->GetTransform().Position();
    return {};
}

void EnemyDetector::OnTriggerEnter(Engine::Collider& other) {
    if (Beast* b = BeastOf(other)) _detectedBeast = b;
}

void EnemyDetector::OnTriggerExit(Engine::Collider& other) {
    if (BeastOf(other)) Engine::StartRoutine(*this, ForgetLater());
}

// Whatever beast is known when the wait ends is forgotten, even one that came back meanwhile.
Engine::Routine EnemyDetector::ForgetLater() {
    co_await Engine::Seconds(3);
    _detectedBeast = nullptr;
}

ENGINE_REGISTER_COMPONENT(EnemyDetector, Engine::Behaviour);
