#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Zub::Common {

// Kills its object a drawn number of seconds after it is enabled; (0, 0) lets it live on.
class Lifetimer : public Engine::Behaviour {
public:
    Engine::Vector2 lifetime{1, 1};

    float CalculatedLifetime() const { return calculatedLifetime_; }

    void OnEnable() override;

protected:
    float calculatedLifetime_ = 0;
};

// Also fades the interface graphic on its object to transparent, from `startFadeoutTime` to the
// end of its life.
class FadeoutLifetimer : public Lifetimer {
public:
    float startFadeoutTime = 0.5f;

    void Start() override;
};

}  // namespace Zub::Common
