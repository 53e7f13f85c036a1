/*
 * Runs one tween for each animation component, from drawing its values to removing the object.
 * Play and Restart start the BasePlayAndReplay routine, which waits out the start delay, has
 * InitAnimation build the tween through CreateTween if needed, and then plays it or hands it to
 * PlayLooped. The cached duration is shared by the tween's kind and the loop's waits, and _plays
 * together with the tween handle decides whether a play counts as the first. When a single pass
 * completes, the chained animations restart and Completed is raised.
 */
#include "src/animation/DAnimation.h"

#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/routine/Routine.h"
#include "src/animation/TweenSettings.h"
#include "src/gameplay/HealthSugar.h"
#include "src/utilities/DMath.h"

namespace Zub::Animations {

namespace {

using Utilities::DMath;

// An animated object with health dies through it; anything else is destroyed.
void KillAnimatedObject(Engine::SceneObject& object, float delay) {
    Utilities::HealthSugar::KillSelf(&object, delay, false);
}

// Turns a fixed value into a range with equal ends, so 0.5 becomes {0.5, 0.5} and callers can draw
// from a range in both modes.
Engine::Vector2 Pair(bool ranged, Engine::Vector2 range, float value) {
    return ranged ? range : Engine::Vector2{value, value};
}

}  // namespace

DAnimation::~DAnimation() {
    // The tween may outlive this component (it belongs to the target); its handlers must not.
    _currentTween.RemoveCallbacks(this);
    // Update handlers are registered under &Tick and completion handlers under this, so each group
    // needs its own removal.
    _currentTween.RemoveCallbacks(&Tick);
}

// Falls back to the component's own transform when no target is set, and stores it, so later calls
// return the same one.
Engine::Transform* DAnimation::Target() {
    if (Engine::Transform* t = _target.Get()) return t;
    _target = &GetTransform();
    return _target.Get();
}

Engine::Vector2 DAnimation::To() const { return Pair(isRandomnessSupported, _to, to); }

Engine::Vector2 DAnimation::Duration() const {
    // Shared duration data takes precedence over both the fixed and the range form, and switching
    // this mode on without data is an error.
    if (isDurationDataMode) {
        const DurationData* data = _durationData.Get();
        if (!data) throw std::runtime_error("No duration data provided!");
        return data->Value();
    }
    return Pair(isRandomnessSupported, _duration, duration);
}

Engine::Vector2 DAnimation::StartDelay() const {
    return Pair(isRandomnessSupported, _startDelay, startDelay);
}
Engine::Vector2 DAnimation::DelayBetweenCycles() const {
    return Pair(isRandomnessSupported, _delayBetweenCycles, delayBetweenCycles);
}
Engine::Vector2 DAnimation::DelayBetweenYoyo() const {
    return Pair(isRandomnessSupported, _delayBetweenYoyo, delayBetweenYoyo);
}

float DAnimation::CalculatedDuration() {
    // A negative value means not drawn yet. A range of 0.5 to 1 that gave 0.7 stays at 0.7 until
    // it is reset, which keeps the waits in PlayLooped equal to each other.
    if (_calculatedDuration >= 0) return _calculatedDuration;
    _calculatedDuration = DMath::RandomFloat(Duration());
    return _calculatedDuration;
}

float DAnimation::CalculatedTo() {
    if (_calculatedTo >= 0) return _calculatedTo;
    _calculatedTo = DMath::RandomFloat(To());
    return _calculatedTo;
}

// Measures the pair as a vector, so {0, 0} means no delay while {0, 0.5} counts as one, even
// though a draw from it may come out near 0.
bool DAnimation::HasStartDelay() const { return StartDelay().Magnitude() >= 1e-5f; }

bool DAnimation::IsPlaying() const { return _currentTween && _currentTween.IsPlaying(); }

// Followers start together when an animation completes, so only the longest branch is added: 1
// second followed by branches of 0.5 and 2 gives 3. Start delays and loops are not included.
float DAnimation::ChainDuration() {
    // Chains may loop back on themselves (a ping-pong of two animations); each counts once.
    std::unordered_set<const DAnimation*> seen;
    // A std::function, because the lambda has to call itself by name.
    std::function<float(DAnimation&)> walk = [&](DAnimation& a) -> float {
        // Marked before its followers are visited, so a chain of A, B and back to A, with 1 second
        // each, ends at 2 instead of recursing without end.
        seen.insert(&a);
        float longest = 0;
        for (const auto& next : a._onComplete)
            if (DAnimation* n = next.Get(); n && !seen.count(n)) longest = std::max(longest, walk(*n));
        return a.CalculatedDuration() + longest;
    };
    return walk(*this);
}

DAnimation* DAnimation::Play() {
    // Stopping the earlier routine drops a start delay that is still running, so two calls in a
    // row do not both start the tween.
    _playRoutine.Stop();
    _playRoutine = Engine::StartRoutine(*this, BasePlayAndReplay(false));
    return this;
}

DAnimation* DAnimation::Play(Engine::Vector3 endPoint, std::function<void()> onComplete) {
    SetEndPoint(endPoint);
    // With the count at 0 the play below is treated as a first one, which brings back the start
    // delay and attaches completion handlers to the new tween. The end point has to be set before
    // the tween is built.
    _plays = 0;
    OnReset();
    InitAnimation();
    Play();
    if (onComplete) Completed.Subscribe(std::move(onComplete));
    return this;
}

DAnimation* DAnimation::Restart() {
    _playRoutine.Stop();
    _playRoutine = Engine::StartRoutine(*this, BasePlayAndReplay(true));
    return this;
}

DAnimation* DAnimation::ReInit(bool killPrevious) {
    _plays = 0;
    OnReset();
    // Has to happen before InitAnimation, which clears the handle and with it the way to reach the
    // old tween.
    if (killPrevious) _currentTween.Kill(false);
    InitAnimation();
    return this;
}

void DAnimation::InitAnimation() {
    // A duration given through SetDuration survives the rebuild; a drawn one is forgotten, so the
    // next request draws again.
    if (!_isCustomDuration) _calculatedDuration = -1;
    // The old tween may still be running, and without this it would go on raising Tick next to the
    // new one.
    _currentTween.RemoveCallbacks(&Tick);
    // Cleared before CreateTween, so that if building throws, no handle to the old tween is left.
    _currentTween = {};
    Engine::TweenHandle tween = CreateTween();
    _currentTween = tween;
    // Started only by a play, a restart or the loop routine, after the start delay.
    tween.Pause();
    // The flag described the old tween; left set, it would make ListenToTicks return without
    // attaching to the new one.
    _ticksHeard = false;
    if (!Tick.Empty()) ListenToTicks();
    tween.SetRelative(_isRelative).SetAutoKill(false);
    if (_ease == Engine::Ease::Custom) {
        tween.SetEase(curve);
    } else {
        tween.SetEase(_ease);
    }
    // For a single pass, removal is scheduled as the tween is built; looped animations schedule
    // theirs in PlayLooped.
    if (_destroyOnFinish && _loops == 1) DestroySelfAfterDelay();
    // This repeat runs inside the tween and is separate from _loops, which PlayLooped counts.
    if (isIncremental) tween.SetLoops(-1, Engine::LoopType::Incremental);
}

void DAnimation::RaiseTick() {
    if (!Tick.Empty()) Tick.Invoke();
}

void DAnimation::ListenToTicks() {
    // Safe to call repeatedly: the flag prevents a second handler on the same tween. With no tween
    // yet it does nothing, and InitAnimation attaches later because Tick then has a listener.
    if (_ticksHeard || !_currentTween) return;
    _currentTween.OnUpdate([this] { RaiseTick(); }, &Tick);
    _ticksHeard = true;
}

TickEvent::Id TickEvent::Subscribe(Handler h, const void* owner) {
    // Qualified with the base name, as a plain call would come back to this method.
    const Id id = Event::Subscribe(std::move(h), owner);
    owner_.ListenToTicks();
    return id;
}

// Does not rebuild the tween; a kind can react in OnSetTarget. After a null target, the next
// Target call falls back to the component's own transform.
DAnimation* DAnimation::SetTarget(Engine::Transform* newTarget) {
    _target = newTarget;
    OnSetTarget();
    return this;
}

DAnimation* DAnimation::SetUpdateType(Engine::UpdateTiming type) {
    // Needs a built tween, so call it after ReInit or InitAnimation. InitAnimation does not apply
    // the timing again to a later tween.
    if (!_currentTween) throw std::runtime_error("Cant set update type for tween if CurrentTween = null");
    _currentTween.SetUpdate(type);
    return this;
}

DAnimation* DAnimation::SetDuration(float d) {
    // Tells InitAnimation to keep this number. It should not be negative, because
    // CalculatedDuration would take that as not drawn. A tween that already exists is not changed
    // here.
    _isCustomDuration = true;
    _calculatedDuration = d;
    return this;
}

void DAnimation::Kill() {
    if (!_currentTween) return;
    _currentTween.Kill(false);
    _currentTween = {};
}

void DAnimation::KillTo0() {
    if (!_currentTween) return;
    // Moves the target back to the start of the tween first, since a killed tween can no longer be
    // moved.
    _currentTween.Goto(0);
    _currentTween.Kill(false);
    _currentTween = {};
}

DAnimation* DAnimation::Stop() {
    // Null here, where a successful call returns this, so a chained call has to check the result.
    if (!_currentTween) return nullptr;
    if (DMath::RandomFloat(DelayBetweenCycles()) > 0) {
        _loopRoutine.Stop();
    } else {
        _currentTween.Pause();
    }
    return this;
}

// The base ignores the point; a kind with a use for it overrides this.
DAnimation* DAnimation::SetEndPoint(Engine::Vector3) { return this; }

void DAnimation::OnEnable() {
    if (_playMode != AnimationPlayMode::PlayOnEnable) return;
    // On the first enabling there is no tween yet, and Play builds it. Later ones rewind the old
    // tween first, so the target is back at its start before the rebuild.
    if (_currentTween) {
        _currentTween.Rewind(false);
        ReInit(true);
        _calculatedDuration = -1;
        _calculatedTo = -1;
    }
    Play();
}

Engine::Routine DAnimation::BasePlayAndReplay(bool restart) {
    // Taken before the hooks and the wait, and also true after Kill, which clears the handle.
    const bool first = _plays == 0 || !_currentTween;
    if (first) OnBeforeFirstPlayAndInit();
    OnBeforePlayAndInit();
    Engine::Transform* target = Target();
    // Leaves before _plays is raised, so an animation that has not played yet still counts as
    // first next time.
    if (!target || !target->GameObject().ActiveSelf()) co_return;
    if (first && HasStartDelay()) co_await Engine::Seconds(DMath::RandomFloat(StartDelay()));
    if (!_currentTween || _isRelative) InitAnimation();
    // Attached only while _plays is 0, so replays of the kept tween do not stack handlers. Looped
    // animations are left out, because their tween finishes a pass and not the whole run.
    if (_plays == 0 && _loops == 1) {
        _currentTween.OnComplete([this] { RestartChain(); }, this);
        _currentTween.OnComplete([this] { Completed.Invoke(); }, this);
    }
    ++_plays;
    if (IsLooped()) {
        // An earlier loop would otherwise keep driving the same tween alongside the new one.
        _loopRoutine.Stop();
        _loopRoutine = Engine::StartRoutine(*this, PlayLooped());
    } else if (restart) {
        _currentTween.Restart(true);
    } else {
        // Continues from the tween's present position, whereas Restart above goes back to the
        // beginning.
        _currentTween.Play();
    }
}

// Each round is a forward pass, a pause, a backward pass and a longer-term pause between cycles.
// With _loops at 4 the count reaches 2, then 4, and the check at the top ends the routine; -1
// skips that check. Passes are timed by the cached duration, not by the tween's completion.
Engine::Routine DAnimation::PlayLooped() {
    _animationLoops = 0;
    for (;;) {
        if (_loops != -1 && _animationLoops >= _loops) co_return;
        _currentTween.Restart(true);
        co_await Engine::Seconds(CalculatedDuration());
        co_await Engine::Seconds(DMath::RandomFloat(DelayBetweenYoyo()));
        // The turning point: the forward pass and its pause are over, and the backward pass has
        // not begun.
        OnLoop();
        _currentTween.PlayBackwards();
        co_await Engine::Seconds(CalculatedDuration());
        _animationLoops += 2;
        // The count never equals -1, so an endless loop does not remove its object here.
        if (_animationLoops == _loops && _destroyOnFinish) {
            RestartChain();
            Completed.Invoke();
            DestroySelfAfterDelay();
        }
        co_await Engine::Seconds(DMath::RandomFloat(DelayBetweenCycles()));
    }
}

void DAnimation::RestartChain() {
    // Restart and not Play, so a follower that has already run begins again from its start. Empty
    // entries are skipped.
    for (const auto& next : _onComplete)
        if (DAnimation* a = next.Get()) a->Restart();
}

void DAnimation::DestroySelfAfterDelay() {
    // Removes the target's object, which need not be the one carrying this component.
    KillAnimatedObject(Target()->GameObject(), CalculatedDuration() + TweenSettings::Current().killDelay);
}

}  // namespace Zub::Animations

using Zub::Animations::DAnimation;

ENGINE_REGISTER_ENUM(Zub::Animations::AnimationPlayMode,
                     {"PlayOnEnable", Zub::Animations::AnimationPlayMode::PlayOnEnable},
                     {"PlayByScript", Zub::Animations::AnimationPlayMode::PlayByScript});

// Registered as a type and not as a component: CreateTween is pure virtual, so only derived kinds
// can be created. The cast in the Play entry picks the overload without arguments.
ENGINE_REGISTER_TYPE(Zub::Animations::DAnimation, Engine::Behaviour)
    .Field("_to", &DAnimation::_to)
    .Field("to", &DAnimation::to)
    .Field("_duration", &DAnimation::_duration)
    .Field("duration", &DAnimation::duration)
    .Field("_durationData", &DAnimation::_durationData)
    .Field("_startDelay", &DAnimation::_startDelay)
    .Field("startDelay", &DAnimation::startDelay)
    .Field("_delayBetweenYoyo", &DAnimation::_delayBetweenYoyo)
    .Field("delayBetweenYoyo", &DAnimation::delayBetweenYoyo)
    .Field("_delayBetweenCycles", &DAnimation::_delayBetweenCycles)
    .Field("delayBetweenCycles", &DAnimation::delayBetweenCycles)
    .Field("_loops", &DAnimation::_loops)
    .Field("_isRelative", &DAnimation::_isRelative)
    .Field("_destroyOnFinish", &DAnimation::_destroyOnFinish)
    .Field("_ease", &DAnimation::_ease)
    .Field("_playMode", &DAnimation::_playMode)
    .Field("_onComplete", &DAnimation::_onComplete)
    .Field("curve", &DAnimation::curve)
    .Field("_isFrom", &DAnimation::_isFrom)
    .Field("_isLocal", &DAnimation::_isLocal)
    .Field("isRandomnessSupported", &DAnimation::isRandomnessSupported)
    .Field("isAdvancedInfoVisible", &DAnimation::isAdvancedInfoVisible)
    .Field("isOnCompleteVisible", &DAnimation::isOnCompleteVisible)
    .Field("_isPlayingInEditor", &DAnimation::_isPlayingInEditor)
    .Field("isTargetVisibleInEditor", &DAnimation::isTargetVisibleInEditor)
    .Field("beforePlayPosition", &DAnimation::beforePlayPosition)
    .Field("beforePlayRotation", &DAnimation::beforePlayRotation)
    .Field("beforePlayScale", &DAnimation::beforePlayScale)
    .Field("isDurationDataMode", &DAnimation::isDurationDataMode)
    .Field("isIncremental", &DAnimation::isIncremental)
    .Field("_target", &DAnimation::_target)
    .Operation("Play", static_cast<DAnimation* (DAnimation::*)()>(&DAnimation::Play))
    .Operation("Restart", &DAnimation::Restart)
    .Operation("ReInit", &DAnimation::ReInit)
    .Operation("Kill", &DAnimation::Kill)
    .Operation("KillTo0", &DAnimation::KillTo0)
    .Operation("Stop", &DAnimation::Stop);
