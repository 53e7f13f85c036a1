#pragma once
#include <optional>

#include "src/animation/DAnimation.h"

namespace Zub {

// A scale punch: out by the end value and swinging back to the start.
class PunchAnimation : public Animations::DAnimation {
public:
    // Plays the stock interface punch instead of the values below.
    bool _isPunchUI = false;
    int _vibratio = 0;
    float _elasity = 0;

protected:
    Engine::TweenHandle CreateTween() override;

private:
    std::optional<Engine::Vector3> _originalScale;
    Engine::TweenHandle _lastPunch;
};

}  // namespace Zub
