#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "src/animation/DurationData.h"

namespace Zub::Animations {

class DAnimation;

// Tick of an animation: the tween reports its updates only once somebody listens, so that the
// many animations nobody watches cost a frame nothing extra.
class TickEvent : public Engine::Event<> {
public:
    explicit TickEvent(DAnimation& owner) : owner_(owner) {}
    Id Subscribe(Handler h, const void* owner = nullptr);
    Id operator+=(Handler h) { return Subscribe(std::move(h)); }

private:
    DAnimation& owner_;
};

enum class AnimationPlayMode {
    PlayOnEnable = 0,  // plays each time the component is enabled
    PlayByScript = 1,  // plays only when asked
};

// Base of the animation components designers put on objects. A kind decides which tween to
// build; the base owns the rest: drawn values, duration, start delay, loops as forward and
// backward passes with pauses, ease, chaining, Tick / Completed and removal when done. It keeps
// one tween, never disposed by the library, so that plays, restarts and backward passes reuse it.
class DAnimation : public Engine::Behaviour {
public:
    // Every number has a fixed form and a range form (x lower, y upper); isRandomnessSupported
    // picks the ranges for all of them.
    Engine::Vector2 _to{1, 1};
    float to = 1;
    Engine::Vector2 _duration{0.5f, 0.5f};
    float duration = 0.5f;
    Engine::Ref<DurationData> _durationData;
    Engine::Vector2 _startDelay{0, 0};
    float startDelay = 0;
    Engine::Vector2 _delayBetweenYoyo{0, 0};
    float delayBetweenYoyo = 0;
    Engine::Vector2 _delayBetweenCycles{0, 0};
    float delayBetweenCycles = 0;
    // 1 one pass, -1 for ever, n > 1 passes (forward and backward each count one).
    int _loops = 1;
    bool _isRelative = false;
    bool _destroyOnFinish = false;
    Engine::Ease _ease = Engine::Ease::InOutSine;
    AnimationPlayMode _playMode = AnimationPlayMode::PlayOnEnable;
    std::vector<Engine::Ref<DAnimation>> _onComplete;
    Engine::AnimationCurve curve;
    TickEvent Tick{*this};
    Engine::Event<> Completed;
    bool _isFrom = false;
    bool _isLocal = false;
    bool isRandomnessSupported = false;
    // Inspector state of the authoring tools.
    bool isAdvancedInfoVisible = true;
    bool isOnCompleteVisible = false;
    bool _isPlayingInEditor = false;
    bool isTargetVisibleInEditor = false;
    Engine::Vector3 beforePlayPosition;
    Engine::Vector3 beforePlayRotation;
    Engine::Vector3 beforePlayScale;
    bool isDurationDataMode = false;
    bool isIncremental = false;
    Engine::Ref<Engine::Transform> _target;

    ~DAnimation() override;

    Engine::TweenHandle CurrentTween() const { return _currentTween; }
    Engine::Transform* Target();
    float CalculatedDuration();
    void SetCalculatedDuration(float d) { _calculatedDuration = d; }
    bool HasStartDelay() const;
    bool IsPlaying() const;
    bool IsJustBorn() const { return _plays == 0 || !_currentTween; }
    bool IsLooped() const { return _loops > 1 || _loops == -1; }
    float ChainDuration();
    Engine::Ease Ease() const { return _ease; }
    int Plays() const { return _plays; }

    DAnimation* Play();
    DAnimation* Play(Engine::Vector3 endPoint, std::function<void()> onComplete = nullptr);
    DAnimation* Restart();
    DAnimation* ReInit(bool killPrevious);
    void InitAnimation();
    DAnimation* SetTarget(Engine::Transform* newTarget);
    DAnimation* SetUpdateType(Engine::UpdateTiming type);
    DAnimation* SetDuration(float d);
    void Kill();
    void KillTo0();
    DAnimation* Stop();

    virtual DAnimation* SetEndPoint(Engine::Vector3 endPoint);

    void OnEnable() override;

protected:
    virtual Engine::TweenHandle CreateTween() = 0;
    virtual void OnLoop() {}
    virtual void OnReset() {}
    virtual void OnBeforePlayAndInit() {}
    virtual void OnBeforeFirstPlayAndInit() {}
    virtual void OnSetTarget() {}

    float CalculatedTo();
    void SetCalculatedTo(float v) { _calculatedTo = v; }
    Engine::Vector2 To() const;
    Engine::Vector2 Duration() const;
    Engine::Vector2 StartDelay() const;
    Engine::Vector2 DelayBetweenCycles() const;
    Engine::Vector2 DelayBetweenYoyo() const;
    float& CachedDuration() { return _calculatedDuration; }

private:
    friend class TickEvent;
    void ListenToTicks();
    Engine::Routine BasePlayAndReplay(bool restart);
    Engine::Routine PlayLooped();
    void RestartChain();
    void DestroySelfAfterDelay();
    void RaiseTick();

    Engine::TweenHandle _currentTween;
    bool _ticksHeard = false;  // the current tween reports its updates to Tick
    float _calculatedDuration = -1;
    bool _isCustomDuration = false;
    float _calculatedTo = -1;
    int _animationLoops = 0;
    int _plays = 0;
    Engine::RoutineHandle _playRoutine;
    Engine::RoutineHandle _loopRoutine;
};

}  // namespace Zub::Animations
