#pragma once
#include <optional>

#include "src/animation/DAnimation.h"
#include "src/utilities/Axis.h"

namespace Zub::Animations {

// Moves the target to an end point, or along an axis by the end value.
class MovementAnimation : public DAnimation {
public:
    Common::Axis _axis = Common::Axis::X;
    Engine::Vector3 _endPoint;
    Engine::Vector3 _endPoint2;
    // Starts half-way: the first play shifts the target back by the destination.
    bool _isHalf = false;
    bool _recalculateEveryLoop = false;
    bool isEndPointModee = true;

    DAnimation* SetEndPoint(Engine::Vector3 endPoint) override;
    Engine::Vector3 Destination();

protected:
    Engine::TweenHandle CreateTween() override;
    void OnBeforeFirstPlayAndInit() override;
    void OnLoop() override {}

private:
    std::optional<Engine::Vector3> _calculatedDestination;
    bool _isCustomDestination = false;
};

}  // namespace Zub::Animations
