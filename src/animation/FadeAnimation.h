#pragma once
#include "src/animation/DAnimation.h"

namespace Zub::Animations {

// Fades a sprite and the interface graphics under the target to the end value (an alpha).
class FadeAnimation : public DAnimation {
protected:
    Engine::TweenHandle CreateTween() override;
};

}  // namespace Zub::Animations
