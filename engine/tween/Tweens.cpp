/*
 * Builds tweens in the current application's TweenLibrary and hands back a handle for each. A
 * factory has the library create a TweenCore of the right kind, then fills in what that kind
 * needs, such as the end value or accessors, through the TweenCold paired with it; stepping is
 * left to the library. Transform, rotation, punch and vector tweens each share a helper. The
 * functions that kill, complete or query by target or id give the library a predicate over those
 * same records. A current application must exist before a tween is made.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/data/Register.h"
#include "engine/tween/TweenLibrary.h"

namespace Engine {

using detail::TweenCold;
using detail::TweenCore;
using detail::TweenKind;

ENGINE_REGISTER_ENUM(LoopType, {"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo},
                     {"Incremental", LoopType::Incremental});
ENGINE_REGISTER_ENUM(UpdateTiming, {"Normal", UpdateTiming::Normal}, {"Late", UpdateTiming::Late},
                     {"Fixed", UpdateTiming::Fixed}, {"Manual", UpdateTiming::Manual});
ENGINE_REGISTER_ENUM(RotateMode, {"Fast", RotateMode::Fast}, {"FastBeyond360", RotateMode::FastBeyond360});

namespace Tweens {

namespace detail {

// Backs the header's inline-setter templates. `data` points at the calling template's own
// parameter, which is gone once that call returns, so the `size` bytes have to be copied before
// this function ends. The start value has one source: To passes a getter with hasStart false,
// Value a null getter with hasStart true and the number itself.
TweenHandle FloatTween(std::function<float()> getter, bool hasStart, float start,
                       Engine::detail::FloatSetter set, const void* data, size_t size, float end,
                       float duration) {
    TweenHandle h;
    TweenLibrary& lib = Application::Current().Get<TweenLibrary>();
    TweenCore& c = lib.Create(TweenKind::Float, duration, h);
    lib.Cold(c).getFloat = std::move(getter);
    lib.SetFloatSetter(c, set, data, size);
    if (hasStart) c.from = start;
    lib.Cold(c).end[0] = end;
    return h;
}

}  // namespace detail

namespace {

TweenLibrary& Lib() { return Application::Current().Get<TweenLibrary>(); }
// The result of Resolve is dereferenced unchecked, so this is only for handles whose tween is
// certainly alive, such as one created a moment ago in the same function.
TweenCold& ColdOf(const TweenHandle& h) {
    TweenLibrary& lib = Lib();
    return lib.Cold(*lib.Resolve(h));
}

void Put(std::array<float, 4>& a, Vector3 v) {
    a[0] = v.x;
    a[1] = v.y;
    a[2] = v.z;
}

// Common path for kinds whose goal fits in three floats: positions, scales, Euler angles, punch
// and shake strengths. Link ties the tween to the transform, so a new transform kind that bypasses
// this helper must call it too.
TweenHandle TransformTween(TweenKind kind, Transform& target, Vector3 end, float duration,
                           bool snapping = false) {
    TweenHandle h;
    TweenLibrary& lib = Lib();
    TweenCore& c = lib.Create(kind, duration, h);
    lib.Link(c, target);
    Put(lib.Cold(c).end, end);
    lib.Cold(c).snapping = snapping;
    return h;
}

TweenHandle RotationTween(TweenKind kind, Transform& target, Quaternion end, float duration) {
    TweenHandle h;
    TweenLibrary& lib = Lib();
    TweenCore& c = lib.Create(kind, duration, h);
    lib.Link(c, target);
    // An end rotation of another length is brought to unit length first: (0, 0, 0, 2) is stored as
    // (0, 0, 0, 1). The slots hold x, y, z, w in that order.
    Quaternion q = end.Normalized();
    lib.Cold(c).end = {q.x, q.y, q.z, q.w};
    return h;
}

// The strength travels in the end slots, so for punch kinds `end` is an offset from the start
// value and not a place to arrive at.
TweenHandle Punch(TweenKind kind, Transform& target, Vector3 strength, float duration, int vibrato,
                  float elasticity, bool snapping) {
    TweenHandle h = TransformTween(kind, target, strength, duration, snapping);
    TweenCold& k = ColdOf(h);
    // Out-of-range settings are pulled in rather than refused: vibrato 0 with elasticity 1.5 is
    // stored as 1 and 1.
    k.vibrato = std::max(vibrato, 1);
    k.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return h;
}

// Wraps typed accessors into ones that work on a float array, so the library can treat two, three
// or four components alike. V must begin with N consecutive floats, because values are copied
// through a float pointer, and N may not exceed the four end slots.
template <class V, int N>
TweenHandle VectorTween(std::function<V()> getter, std::function<void(V)> setter, V end, float duration,
                        TweenKind kind = TweenKind::Vector) {
    TweenHandle h;
    TweenLibrary& lib = Lib();
    TweenCold& c = lib.Cold(lib.Create(kind, duration, h));
    c.dims = N;
    c.getValue = [g = std::move(getter)](float* out) {
        V v = g();
        std::copy_n(reinterpret_cast<const float*>(&v), N, out);
    };
    c.setValue = [s = std::move(setter)](const float* in) {
        V v;
        std::copy_n(in, N, reinterpret_cast<float*>(&v));
        s(v);
    };
    std::copy_n(reinterpret_cast<const float*>(&end), N, c.end.data());
    return h;
}

}  // namespace

TweenDefaults& Defaults() { return Lib().Defaults(); }

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    TweenHandle h;
    TweenLibrary& lib = Lib();
    TweenCore& c = lib.Create(TweenKind::Float, duration, h);
    lib.Cold(c).getFloat = std::move(getter);
    lib.SetFloatSetter(c, std::move(setter));
    lib.Cold(c).end[0] = end;
    return h;
}

TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
               float duration) {
    return VectorTween<Vector2, 2>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
               float duration) {
    return VectorTween<Vector3, 3>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle To(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
               Engine::Color end, float duration) {
    return VectorTween<Engine::Color, 4>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter) {
    TweenHandle h;
    TweenLibrary& lib = Lib();
    TweenCore& c = lib.Create(TweenKind::Float, duration, h);
    lib.SetFloatSetter(c, std::move(setter));
    c.from = from;
    lib.Cold(c).end[0] = to;
    return h;
}

TweenHandle Color(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                  Engine::Color end, float duration) {
    return To(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Fade(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                 float alpha, float duration) {
    // The accessors carry whole colours, but the goal is a single number. It goes into slot 0
    // below, where a plain colour tween holds its first component, which is why the kind has to be
    // Alpha.
    TweenHandle h = VectorTween<Engine::Color, 4>(std::move(getter), std::move(setter), Engine::Color{},
                                                  duration, TweenKind::Alpha);
    ColdOf(h).end[0] = alpha;
    return h;
}

TweenHandle Move(Transform& target, Vector3 end, float duration, bool snapping) {
    return TransformTween(TweenKind::Move, target, end, duration, snapping);
}

TweenHandle LocalMove(Transform& target, Vector3 end, float duration, bool snapping) {
    return TransformTween(TweenKind::LocalMove, target, end, duration, snapping);
}

TweenHandle Rotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
    // A quaternion holds only an orientation, so full turns are lost in it: Euler (0, 720, 0)
    // converts to the same orientation as no rotation. FastBeyond360 therefore keeps the three
    // angles as the goal, under a kind of its own.
    if (mode == RotateMode::FastBeyond360)
        return TransformTween(TweenKind::RotateEuler, target, endEuler, duration);
    return RotationTween(TweenKind::Rotate, target, Quaternion::Euler(endEuler), duration);
}

TweenHandle Rotate(Transform& target, Quaternion end, float duration) {
    return RotationTween(TweenKind::Rotate, target, end, duration);
}

TweenHandle LocalRotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return TransformTween(TweenKind::LocalRotateEuler, target, endEuler, duration);
    return RotationTween(TweenKind::LocalRotate, target, Quaternion::Euler(endEuler), duration);
}

TweenHandle LocalRotate(Transform& target, Quaternion end, float duration) {
    return RotationTween(TweenKind::LocalRotate, target, end, duration);
}

TweenHandle Scale(Transform& target, Vector3 end, float duration) {
    return TransformTween(TweenKind::Scale, target, end, duration);
}

TweenHandle Scale(Transform& target, float end, float duration) {
    return TransformTween(TweenKind::Scale, target, {end, end, end}, duration);
}

TweenHandle PunchScale(Transform& target, Vector3 strength, float duration, int vibrato, float elasticity) {
    return Punch(TweenKind::PunchScale, target, strength, duration, vibrato, elasticity, false);
}

TweenHandle PunchPosition(Transform& target, Vector3 strength, float duration, int vibrato, float elasticity,
                          bool snapping) {
    return Punch(TweenKind::PunchPosition, target, strength, duration, vibrato, elasticity, snapping);
}

TweenHandle PunchRotation(Transform& target, Vector3 strength, float duration, int vibrato,
                          float elasticity) {
    return Punch(TweenKind::PunchRotation, target, strength, duration, vibrato, elasticity, false);
}

TweenHandle ShakePosition(Transform& target, Vector3 strength, float duration, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    TweenLibrary& lib = Lib();
    TweenHandle h = TransformTween(TweenKind::Shake, target, strength, duration, snapping);
    TweenCold& k = ColdOf(h);
    k.vibrato = std::max(vibrato, 1);
    k.randomness = std::clamp(randomness, 0.0f, 180.0f);
    k.fadeOut = fadeOut;
    k.seed = lib.NextSeed();
    return h;
}

TweenHandle ShakePosition(Transform& target, float strength, float duration, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    return ShakePosition(target, Vector3{strength, strength, strength}, duration, vibrato, randomness,
                         snapping, fadeOut);
}

TweenHandle Jump(Transform& target, Vector3 end, float power, int jumps, float duration, bool snapping) {
    TweenHandle h = TransformTween(TweenKind::Jump, target, end, duration, snapping);
    ColdOf(h).power = power;
    // A count of zero or less still gives one hop on the way to the end.
    ColdOf(h).jumps = std::max(jumps, 1);
    return h;
}

TweenHandle LocalJump(Transform& target, Vector3 end, float power, int jumps, float duration, bool snapping) {
    TweenHandle h = TransformTween(TweenKind::LocalJump, target, end, duration, snapping);
    ColdOf(h).power = power;
    ColdOf(h).jumps = std::max(jumps, 1);
    return h;
}

TweenHandle BlendableLocalMoveBy(Transform& target, Vector3 by, float duration) {
    TweenHandle h = TransformTween(TweenKind::BlendableLocalMove, target, {}, duration);
    // The amount goes into `change` and the end slots just get an empty vector: with other tweens
    // moving the same transform, there is no fixed destination to store.
    Put(ColdOf(h).change, by);
    return h;
}

TweenHandle BlendableMoveBy(Transform& target, Vector3 by, float duration) {
    TweenHandle h = TransformTween(TweenKind::BlendableMove, target, {}, duration);
    Put(ColdOf(h).change, by);
    return h;
}

// A tween with no value to drive: the delay is its duration and the callback runs on completion.
// The fields are set after Create so that the project's defaults don't alter the call: with
// autoPlay off it still starts, and with autoKill off it is still marked to be removed.
TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    TweenLibrary& lib = Lib();
    TweenHandle h;
    TweenCore& c = lib.Create(TweenKind::Call, delay, h);
    lib.SetTiming(c, UpdateTiming::Normal);
    c.ignoreTimeScale = ignoreTimeScale;
    c.autoKill = true;
    c.ease = Ease::Linear;
    c.Classify();
    c.playing = true;
    c.playPending = true;
    lib.AddCallback(c, &TweenCold::onComplete, std::move(callback), nullptr);
    return h;
}

int KillAll(bool complete) { return Lib().KillAll(complete); }

// Asking HasTweensFor first spares a target without tweens the search with a predicate. Null must
// return early, as the predicate would otherwise match any tween whose own target is null.
int Kill(const void* target, bool complete) {
    if (!target || !Lib().HasTweensFor(target)) return 0;
    return Lib().KillWhere([target](const TweenCold& c) { return c.target == target; }, complete);
}

// The cast selects the overload above; without it this function would call itself without end.
// Pointers to derived classes also land here and are converted to Object first, so the address
// compared is that of the Object part.
int Kill(const Object* target, bool complete) { return Kill(static_cast<const void*>(target), complete); }

int KillById(int id, bool complete) {
    return Lib().KillWhere([id](const TweenCold& c) { return c.id == id; }, complete);
}

int Complete(const void* target) {
    if (!target || !Lib().HasTweensFor(target)) return 0;
    return Lib().CompleteWhere([target](const TweenCold& c) { return c.target == target; });
}

int Complete(const Object* target) { return Complete(static_cast<const void*>(target)); }

// Stricter than HasTweensFor: a tween that is paused, or has completed but is still held, does not
// count. The flags sit in the core and the target in the cold part, hence a predicate over both.
bool IsTweening(const void* target) {
    if (!target || !Lib().HasTweensFor(target)) return false;
    return Lib().AnyWhere([target](const TweenCore& c, const TweenCold& k) {
        return k.target == target && c.playing && !c.complete;
    });
}

bool IsTweening(const Object* target) { return IsTweening(static_cast<const void*>(target)); }

void Clear() { Lib().Clear(); }

void ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    Lib().Step(UpdateTiming::Manual, deltaTime, unscaledDeltaTime);
}

int ActiveCount() { return Lib().ActiveCount(); }
int PlayingCount() { return Lib().PlayingCount(); }

}  // namespace Tweens
}  // namespace Engine
