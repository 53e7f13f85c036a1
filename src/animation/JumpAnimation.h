#pragma once
#include "src/animation/DAnimation.h"

namespace Zub {

// Hops the target to an end point along arcs.
class JumpAnimation : public Animations::DAnimation {
public:
    // Height of each arc, fixed and as a range.
    float power = 1;
    Engine::Vector2 _power{1, 1};
    // Number of arcs, fixed and as a range.
    int steps = 1;
    Engine::Vector2 _steps{1, 1};
    Engine::Vector3 _endPoint;
    Engine::Vector3 _endPoint2;

    DAnimation* SetEndPoint(Engine::Vector3 endPoint) override;

protected:
    Engine::TweenHandle CreateTween() override;

private:
    bool _isCustomEndPoint = false;
};

}  // namespace Zub
