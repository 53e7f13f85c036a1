#pragma once
#include <string>

#include "engine/tween/TweenHandle.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Zub::Animations {
struct PunchData;
struct ShakeData;
}  // namespace Zub::Animations

namespace Zub::Utilities {

// The stock punches and shakes of the tween settings, for code that animates without a
// component. Each returns its tween so that the caller can keep and kill it; a missing target
// gives an empty handle.
struct TweenSugar {
    static Engine::TweenHandle PunchUI(Engine::Transform* target);
    static Engine::TweenHandle PunchGameplay(Engine::Transform* target);
    // Strength half (a quarter) of the target's present local scale, with the gameplay punch's timing.
    static Engine::TweenHandle PunchHalf(Engine::Transform* target);
    static Engine::TweenHandle PunchQuarter(Engine::Transform* target);
    static Engine::TweenHandle ShakeUI(Engine::Transform* target);
    static Engine::TweenHandle ShakeGameplay(Engine::Transform* target);
    // Restarts the animations with this id on the target's tween animation components; a missing
    // target or id restarts nothing.
    static void RestartTween(Engine::SceneObject* target, const std::string& id);

private:
    static Engine::TweenHandle Punch(Engine::Transform* target, const Animations::PunchData& data);
    static Engine::TweenHandle Shake(Engine::Transform* target, const Animations::ShakeData& data);
    static Engine::TweenHandle PunchPart(Engine::Transform* target, float part);
};

}  // namespace Zub::Utilities
