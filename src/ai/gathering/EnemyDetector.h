#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "src/ai/gathering/Beast.h"

// Notices beasts entering its object's trigger volume, and forgets them 3 s after one leaves.
class EnemyDetector : public Engine::Behaviour {
public:
    bool EnemyInRange() const { return static_cast<bool>(_detectedBeast); }
    // Zero when no beast is known.
    Engine::Vector3 GetNearestBeastPosition() const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    Engine::Routine ForgetLater();
    Engine::Ref<Beast> _detectedBeast;
};
