#pragma once
#include "src/animation/DAnimation.h"

namespace Zub::Animations {

// Scales the target uniformly to the end value (or, with _isFrom, from it back to its own size).
class ScaleAnimation : public DAnimation {
protected:
    Engine::TweenHandle CreateTween() override;
};

}  // namespace Zub::Animations
