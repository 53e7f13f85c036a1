#pragma once
#include <optional>

#include "src/animation/DAnimation.h"
#include "src/utilities/Axis.h"

namespace Zub::Animations {

// Turns the target to Euler angles, the full way: 720 about one axis is two turns.
class RotateAnimation : public DAnimation {
public:
    Common::Axis _axis = Common::Axis::Z;
    Engine::Vector3 _endPoint;
    Engine::Vector3 _endPoint2;
    bool isEndPointMode = true;

    DAnimation* SetEndPoint(Engine::Vector3 endPoint) override;

protected:
    Engine::TweenHandle CreateTween() override;

private:
    std::optional<Engine::Vector3> _calculatedDestination;
    bool _isCustomDestination = false;
};

}  // namespace Zub::Animations
