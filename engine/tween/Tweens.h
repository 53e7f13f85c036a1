#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class Object;
class Transform;

// What a new tween starts with. Each application has its own copy, set at start-up from project
// settings.
struct TweenDefaults {
    Ease ease = Eases::kBuiltInDefault;
    bool autoPlay = true;
    bool autoKill = true;
    LoopType loopType = LoopType::Restart;
    UpdateTiming timing = UpdateTiming::Normal;
    bool ignoreTimeScale = false;
};

// The tween library of the current application. Every tween reads its start value at its first
// update after the delay. Tweens that drive a transform are tied to it: once it is destroyed they
// die without running callbacks, so nothing writes to freed memory; for getter and setter tweens
// that reach into an object, tie them with SetTarget(object).
namespace detail {
// Writes a float tween's value from bytes kept in the tween.
using FloatSetter = void (*)(const unsigned char* data, float value);
}  // namespace detail

namespace Tweens {

TweenDefaults& Defaults();

namespace detail {
// Small setters (a lambda holding a pointer, say) are stored in the tween itself and called
// without type erasure; anything bigger goes through std::function.
template <class S>
constexpr bool kInlineSetter = sizeof(S) <= 8 && alignof(S) <= 8 &&
                               std::is_trivially_copyable_v<S>&& std::is_trivially_destructible_v<
                                   S>&& std::is_invocable_v<const S&, float>;
template <class S>
void CallSetter(const unsigned char* data, float value) {
    (*std::launder(reinterpret_cast<const S*>(data)))(value);
}
TweenHandle FloatTween(std::function<float()> getter, bool hasStart, float start,
                       Engine::detail::FloatSetter set, const void* data, size_t size, float end,
                       float duration);
}  // namespace detail

// Values through a getter and a setter.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
               float duration);
TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
               float duration);
TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
// A value that belongs to nobody: the setter gets from..to.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter);

// The same two with a small setter kept in the tween itself: the fast form for many tweens.
template <class G, class S,
          std::enable_if_t<std::is_invocable_r_v<float, G&> && detail::kInlineSetter<S>, int> = 0>
TweenHandle To(G getter, S setter, float end, float duration) {
    return detail::FloatTween(std::function<float()>(std::move(getter)), false, 0, &detail::CallSetter<S>,
                              &setter, sizeof(S), end, duration);
}
template <class S, std::enable_if_t<detail::kInlineSetter<S>, int> = 0>
TweenHandle Value(float from, float to, float duration, S setter) {
    return detail::FloatTween(nullptr, true, from, &detail::CallSetter<S>, &setter, sizeof(S), to, duration);
}
// Colour and alpha of sprites, interface graphics or materials, through their colour accessors.
TweenHandle Color(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                  Engine::Color end, float duration);
// Only the alpha changes; the colour channels are read back every step, so a colour tween can run
// alongside.
TweenHandle Fade(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                 float alpha, float duration);

// Transforms.
TweenHandle Move(Transform& target, Vector3 end, float duration, bool snapping = false);
TweenHandle LocalMove(Transform& target, Vector3 end, float duration, bool snapping = false);
TweenHandle Rotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle Rotate(Transform& target, Quaternion end, float duration);
TweenHandle LocalRotate(Transform& target, Vector3 endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& target, Quaternion end, float duration);
TweenHandle Scale(Transform& target, Vector3 end, float duration);
TweenHandle Scale(Transform& target, float end, float duration);

// Swings around the start value and ends exactly on it: first towards start + strength, then
// `vibrato` oscillations in all, fading out; `elasticity` (0..1) is how far each swing goes back
// past the start compared with the swing out.
TweenHandle PunchScale(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenHandle PunchPosition(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                          float elasticity = 1, bool snapping = false);
TweenHandle PunchRotation(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                          float elasticity = 1);
// Jumps the local position between `vibrato` random points over the duration and back to the
// start. Each point lies roughly opposite the one before, off by up to `randomness` degrees;
// `strength` scales each axis (an axis of 0 does not move). With fadeOut the points come closer
// towards the end.
TweenHandle ShakePosition(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenHandle ShakePosition(Transform& target, float strength, float duration, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true);
// Moves to `end` (eased) while hopping `jumps` arcs of height `power` above the straight path;
// the arcs are evenly spaced in time and the tween lands exactly on the end point.
TweenHandle Jump(Transform& target, Vector3 end, float power, int jumps, float duration,
                 bool snapping = false);
TweenHandle LocalJump(Transform& target, Vector3 end, float power, int jumps, float duration,
                      bool snapping = false);
// Adds its change to whatever the position is at each step, so several run at once and add up.
TweenHandle BlendableLocalMoveBy(Transform& target, Vector3 by, float duration);
TweenHandle BlendableMoveBy(Transform& target, Vector3 by, float duration);

// Calls `callback` after `delay` seconds, real time by default. A zero delay fires on the
// library's next update, never at once. Delayed calls are tweens: killing all tweens drops them.
TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

// Global control. Each returns the number of tweens it affected.
int KillAll(bool complete = false);
int Kill(const void* target, bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillById(int id, bool complete = false);
int Complete(const void* target);
int Complete(const Object* target);
bool IsTweening(const void* target);
bool IsTweening(const Object* target);
// Kills every tween and delayed call without running callbacks and gives the memory back.
void Clear();
// Advances tweens with manual timing.
void ManualUpdate(float deltaTime, float unscaledDeltaTime);
// Live tweens (killed ones excluded), and those of them that are playing.
int ActiveCount();
int PlayingCount();

}  // namespace Tweens
}  // namespace Engine
