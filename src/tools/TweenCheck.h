#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "src/core/SmartScript.h"

namespace Zub::Animations {
class DAnimation;
}

namespace Zub {

// A bench for trying two tween animations against each other: up (arrow or W) plays the
// positive one from the start, down (arrow or S) the negative one.
class TweenCheck : public Core::SmartScript {
public:
    Engine::Ref<Animations::DAnimation> _positive;
    Engine::Ref<Animations::DAnimation> _negative;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::Subscription tick_;
};

}  // namespace Zub
