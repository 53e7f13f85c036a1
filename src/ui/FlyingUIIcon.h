#pragma once
#include "engine/tween/TweenHandle.h"
#include "src/core/SmartScript.h"

namespace Zub {

// The money bar's coin, where flying coins land; it bounces for each one.
class FlyingUIIcon : public Core::SmartScript {
public:
    Engine::TweenHandle _punch;
    Engine::Vector3 _originalScale{1, 1, 1};

    void Awake() override;
    // Starts a fresh bounce from the resting scale, dropping one that is still running.
    void Punch();
};

}  // namespace Zub
