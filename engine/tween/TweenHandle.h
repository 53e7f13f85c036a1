#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/tween/Ease.h"

namespace Engine {

class AnimationCurve;
class Object;
class TweenLibrary;
namespace detail {
struct TweenCore;
}

enum class LoopType : uint8_t {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every second loop runs back from the end to the start
    Incremental,  // every loop continues from where the last one ended
};

enum class UpdateTiming : uint8_t {
    Normal,  // after the routines, every frame
    Late,    // after LateUpdate
    Fixed,   // every fixed step, before physics; advances by the fixed step
    Manual,  // only through Tweens::ManualUpdate
};

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end orientation
    FastBeyond360,  // the Euler angles are interpolated, so 720 about one axis turns twice
};

// A small copyable handle to a running tween. Once the tween is killed the handle reads inactive
// and every call on it does nothing, so holders never need to clear it.
//
// Setup calls return the handle so that they chain; they are meant to be made right after the
// tween is created, before its first update (a start value is read at the first update after the
// delay, when relative end values are resolved too).
class TweenHandle {
public:
    TweenHandle() = default;

    // Setup.
    TweenHandle SetEase(Ease ease) const;
    // Elastic: amplitude and period; back: overshoot; flash: number of flashes and power.
    TweenHandle SetEase(Ease ease, float amplitudeOrOvershoot, float period = Eases::kDefault) const;
    TweenHandle SetEase(const AnimationCurve& curve) const;
    // -1 (or any negative count) loops for ever; 0 counts as 1. Without a type, the library's default.
    TweenHandle SetLoops(int loops) const;
    TweenHandle SetLoops(int loops, LoopType type) const;
    // Seconds before the first loop starts; runs once, and again after Restart(true).
    TweenHandle SetDelay(float seconds) const;
    // The end value becomes an offset from the start value.
    TweenHandle SetRelative(bool relative = true) const;
    // Swaps the ends: the target jumps to the given end value now and animates back to the value it
    // has at this moment. Relative tweens jump by the offset instead. Call after SetRelative.
    TweenHandle From() const;
    // On by default: a completed tween is killed. Off keeps it for Restart, PlayBackwards, Goto.
    TweenHandle SetAutoKill(bool autoKill) const;
    TweenHandle SetUpdate(UpdateTiming timing, bool ignoreTimeScale = false) const;
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // Associates the tween with a target, for Tweens::Kill and Tweens::Complete by target.
    TweenHandle SetTarget(const void* target) const;
    // The same, and the tween dies silently (no callbacks) when the object is destroyed.
    TweenHandle SetTarget(const Object* target) const;
    TweenHandle SetId(int id) const;
    TweenHandle SetSnapping(bool snapping = true) const;

    // Callbacks. Each call adds one; several run in the order added. `owner` lets a holder remove
    // its own callbacks again with RemoveCallbacks.
    TweenHandle OnStart(std::function<void()> f,
                        const void* owner = nullptr) const;  // each run, after the delay
    TweenHandle OnPlay(std::function<void()> f, const void* owner = nullptr) const;    // paused -> playing
    TweenHandle OnUpdate(std::function<void()> f, const void* owner = nullptr) const;  // every step
    TweenHandle OnStepComplete(std::function<void()> f, const void* owner = nullptr) const;  // every loop
    TweenHandle OnComplete(std::function<void()> f, const void* owner = nullptr) const;  // every completion
    TweenHandle OnRewind(std::function<void()> f, const void* owner = nullptr) const;    // back at the start
    TweenHandle OnKill(std::function<void()> f, const void* owner = nullptr) const;
    TweenHandle RemoveCallbacks(const void* owner) const;

    // Control.
    TweenHandle Play() const;
    TweenHandle Pause() const;
    // From the start, playing forwards; with includeDelay the start delay runs again.
    TweenHandle Restart(bool includeDelay = true) const;
    // Back to the start values and paused.
    TweenHandle Rewind(bool includeDelay = true) const;
    TweenHandle PlayBackwards() const;
    TweenHandle PlayForward() const;
    // To a time counted over all loops (delay excluded); at or past the end it completes.
    TweenHandle Goto(float time, bool andPlay = false) const;
    // To the end (of the current loop when it loops for ever), running OnComplete.
    TweenHandle Complete() const;
    void Kill(bool complete = false) const;

    // State.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    // Seconds into the tween, without the delay; over every loop or within the current one.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all of them (infinity when looping for ever).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    int Id() const;
    const void* Target() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenLibrary;
    TweenHandle(uint32_t library, uint32_t index, uint32_t generation)
        : library_(library), index_(index), generation_(generation) {}
    std::pair<TweenLibrary*, detail::TweenCore*> Core() const;
    uint32_t library_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace Engine
