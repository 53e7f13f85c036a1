/*
 * Setup, control and state calls for one tween, made through a handle that holds three numbers
 * instead of a pointer. A call first asks Core for the library and the tween's record, and without
 * a record it does nothing or returns a neutral value. Plain settings are written straight into
 * the record, while work that touches update lists, callbacks or the animated value is passed to
 * the library. Control calls that change a run raise the record's version, which tells a step
 * already under way that a callback has altered its tween.
 */
#include "engine/tween/TweenHandle.h"

#include <cmath>
#include <limits>

#include "engine/tween/TweenLibrary.h"

namespace Engine {

using detail::TweenCore;

// The core is null both when the library is not found and when the slot is dead or reused, so
// testing the core alone covers both cases. The lookup is repeated on each call because any
// callback may have killed the tween since the last one.
std::pair<TweenLibrary*, TweenCore*> TweenHandle::Core() const {
    TweenLibrary* lib = TweenLibrary::Find(library_);
    TweenCore* c = lib ? lib->Resolve(*this) : nullptr;
    return {lib, c};
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto [lib, c] = Core(); c) {
        // Unset falls back to the library's default and, if that is Unset too, to OutQuad, so a
        // real ease is what gets stored.
        Ease e = ease == Ease::Unset ? lib->Defaults().ease : ease;
        if (e == Ease::Unset) e = Eases::kBuiltInDefault;
        detail::TweenCold& k = lib->Cold(*c);
        // Custom without a curve is linear; a curve given later switches it back.
        c->ease = (e == Ease::Custom && k.curve.Length() == 0) ? Ease::Linear : e;
        // Classify follows each write to the ease, loop type or loop count, here as in SetLoops
        // and Create.
        c->Classify();
        // Drops the parameters of an earlier ease, which would otherwise shape this one.
        k.easeA = k.easeB = Eases::kDefault;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease, float amplitudeOrOvershoot, float period) const {
    // Must come first, since it resets both parameters to their defaults and would wipe the ones
    // stored below.
    SetEase(ease);
    if (auto [lib, c] = Core(); c) {
        lib->Cold(*c).easeA = amplitudeOrOvershoot;
        lib->Cold(*c).easeB = period;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (auto [lib, c] = Core(); c) {
        lib->Cold(*c).curve = curve;
        c->ease = Ease::Custom;
        c->Classify();
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops) const {
    if (auto [lib, c] = Core(); c) {
        // The default type is read now, so changing the library's defaults later does not affect
        // this tween.
        SetLoops(loops, lib->Defaults().loopType);
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (auto [lib, c] = Core(); c) {
        // Stored as -1 for endless or at least 1: -5 becomes -1, 0 becomes 1 and 3 stays 3. Other
        // code relies on this and tests only for a negative count.
        lib->Cold(*c).loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        c->loopType = type;
        c->Classify();
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto [lib, c] = Core(); c) {
        detail::TweenCold& k = lib->Cold(*c);
        // A NaN or infinite delay counts as none, like a negative one.
        k.delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
        if (!c->captured) {
            k.delayElapsed = 0;
            c->delayDone = k.delay <= 0;
        }
    }
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto [lib, c] = Core(); c) {
        lib->Cold(*c).relative = relative;
    }
    return *this;
}

TweenHandle TweenHandle::From() const {
    if (auto [lib, c] = Core(); c) {
        lib->From(*c);
    }
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (auto [lib, c] = Core(); c) {
        c->autoKill = autoKill;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(UpdateTiming timing, bool ignoreTimeScale) const {
    if (auto [lib, c] = Core(); c) {
        lib->SetTiming(*c, timing);
        c->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (auto [lib, c] = Core(); c) {
        c->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
    if (auto [lib, c] = Core(); c) {
        detail::TweenCold& k = lib->Cold(*c);
        // The old target gives up its count before the new one takes it; Targeted ignores null on
        // either side.
        lib->Targeted(k.target, -1);
        k.target = target;
        lib->Targeted(target, 1);
        // A plain pointer cannot report destruction, so a link left from an earlier object target
        // must go, or the tween would die with an object it no longer belongs to.
        k.targetLink.Reset();
    }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Object* target) const {
    if (auto [lib, c] = Core(); c) {
        detail::TweenCold& k = lib->Cold(*c);
        lib->Targeted(k.target, -1);
        // The address is taken from the Object pointer, as Link does, so one object has one
        // address in the target counts.
        k.target = static_cast<const void*>(target);
        lib->Targeted(k.target, 1);
        k.targetLink = target;
        // Only ever set here, because Link may have set it for the tween's transform as well.
        if (target) c->hasLinks = true;
    }
    return *this;
}

TweenHandle TweenHandle::SetId(int id) const {
    if (auto [lib, c] = Core(); c) {
        lib->Cold(*c).id = id;
    }
    return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snapping) const {
    if (auto [lib, c] = Core(); c) {
        lib->Cold(*c).snapping = snapping;
    }
    return *this;
}

#define TWEEN_CALLBACK(Name, member)                                                  \
    TweenHandle TweenHandle::Name(std::function<void()> f, const void* owner) const { \
        if (auto [lib, c] = Core(); c)                                                \
            lib->AddCallback(*c, &detail::TweenCold::member, std::move(f), owner);    \
        return *this;                                                                 \
    }
TWEEN_CALLBACK(OnStart, onStart)
TWEEN_CALLBACK(OnPlay, onPlay)
TWEEN_CALLBACK(OnUpdate, onUpdate)
TWEEN_CALLBACK(OnStepComplete, onStepComplete)
TWEEN_CALLBACK(OnComplete, onComplete)
TWEEN_CALLBACK(OnRewind, onRewind)
TWEEN_CALLBACK(OnKill, onKill)
#undef TWEEN_CALLBACK

TweenHandle TweenHandle::RemoveCallbacks(const void* owner) const {
    if (auto [lib, c] = Core(); c) {
        lib->RemoveCallbacks(*c, owner);
    }
    return *this;
}

TweenHandle TweenHandle::Play() const {
    if (auto [lib, c] = Core(); c) {
        lib->Play(*c);
    }
    return *this;
}

TweenHandle TweenHandle::Pause() const {
    if (auto [lib, c] = Core(); c) {
        // Pausing a tween that is already paused leaves the version alone, so a step or callback
        // run in progress is not cut short for nothing.
        if (c->playing) ++c->version;
        c->playing = false;
        // Play followed by Pause before the next step therefore runs no OnPlay.
        c->playPending = false;
    }
    return *this;
}

TweenHandle TweenHandle::Restart(bool includeDelay) const {
    if (auto [lib, c] = Core(); c) {
        lib->Restart(*c, includeDelay);
    }
    return *this;
}

TweenHandle TweenHandle::Rewind(bool includeDelay) const {
    if (auto [lib, c] = Core(); c) {
        lib->Rewind(*c, includeDelay);
    }
    return *this;
}

TweenHandle TweenHandle::PlayBackwards() const {
    if (auto [lib, c] = Core(); c) {
        ++c->version;
        c->backwards = true;
        // Lets a tween that completed with auto-kill off run back from its end.
        c->complete = false;
        // A delay still running is skipped, and a later PlayForward does not resume it.
        c->delayDone = true;
        if (!c->playing) {
            c->playing = true;
            c->playPending = true;
        }
    }
    return *this;
}

TweenHandle TweenHandle::PlayForward() const {
    if (auto [lib, c] = Core(); c) {
        ++c->version;
        c->backwards = false;
        // A completed tween only has its direction reset; there is nothing ahead of it to play.
        if (!c->complete && !c->playing) {
            c->playing = true;
            c->playPending = true;
        }
    }
    return *this;
}

TweenHandle TweenHandle::Goto(float time, bool andPlay) const {
    if (auto [lib, c] = Core(); c) {
        lib->Goto(*c, time, andPlay);
    }
    return *this;
}

TweenHandle TweenHandle::Complete() const {
    if (auto [lib, c] = Core(); c) {
        lib->Complete(*c);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (auto [lib, c] = Core(); c) {
        // With auto-kill on, Complete has normally killed the tween already, and Kill then returns
        // at once because the record is not alive.
        if (complete) lib->Complete(*c);
        lib->Kill(*c, true);
    }
}

bool TweenHandle::IsActive() const {
    if (auto [lib, c] = Core(); c) {
        return true;
    }
    return false;
}

bool TweenHandle::IsPlaying() const {
    if (auto [lib, c] = Core(); c) {
        return c->playing && !c->complete;
    }
    return false;
}

bool TweenHandle::IsComplete() const {
    if (auto [lib, c] = Core(); c) {
        return c->complete;
    }
    return false;
}

bool TweenHandle::IsBackwards() const {
    if (auto [lib, c] = Core(); c) {
        return c->backwards;
    }
    return false;
}

float TweenHandle::Elapsed(bool includeLoops) const {
    if (auto [lib, c] = Core(); c) {
        // Worked out in double so that many loops do not lose the fraction. A completed tween of 3
        // loops of 2 seconds has completedLoops 2 and position 2, which gives 6.
        double loopsBefore = includeLoops ? double(c->completedLoops) * c->duration : 0.0;
        return static_cast<float>(loopsBefore + c->position);
    }
    return 0;
}

float TweenHandle::Duration(bool includeLoops) const {
    if (auto [lib, c] = Core(); c) {
        if (!includeLoops) return c->duration;
        const int loops = lib->Cold(*c).loops;
        if (loops < 0) return std::numeric_limits<float>::infinity();
        return c->duration * static_cast<float>(loops);
    }
    return 0;
}

int TweenHandle::CompletedLoops() const {
    if (auto [lib, c] = Core(); c) {
        return c->completedLoops;
    }
    return 0;
}

int TweenHandle::Loops() const {
    if (auto [lib, c] = Core(); c) {
        return lib->Cold(*c).loops;
    }
    return 0;
}

float TweenHandle::Delay() const {
    if (auto [lib, c] = Core(); c) {
        return lib->Cold(*c).delay;
    }
    return 0;
}

int TweenHandle::Id() const {
    if (auto [lib, c] = Core(); c) {
        return lib->Cold(*c).id;
    }
    return 0;
}

const void* TweenHandle::Target() const {
    if (auto [lib, c] = Core(); c) {
        return lib->Cold(*c).target;
    }
    return nullptr;
}

}  // namespace Engine
