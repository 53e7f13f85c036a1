#include "src/animation/ScaleAnimation.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub::Animations {

Engine::TweenHandle ScaleAnimation::CreateTween() {
    Engine::Transform& t = *Target();
    const float end = CalculatedTo();
    if (!_isFrom) return Engine::Tweens::Scale(t, end, CalculatedDuration());
    // Back to a uniform version of the present size, taken from its first axis.
    const float x = t.LocalScale().x;
    t.SetLocalScale({x, x, x});
    return Engine::Tweens::Scale(t, end, CalculatedDuration()).From();
}

}  // namespace Zub::Animations

ENGINE_REGISTER_COMPONENT(Zub::Animations::ScaleAnimation, Zub::Animations::DAnimation);
