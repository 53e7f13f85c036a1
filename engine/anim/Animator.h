#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseMixer.h"

namespace Engine {

// Runs an AnimatorController on its object: keeps the parameter values, moves between states on
// the controller's transitions and poses the object's descendants from the states' clips.
//
// Each frame (in the animation service, after Update and the routines) the playing states
// advance by the frame's delta times the speed, then one transition may start: any-state
// transitions first, then those of the current state, in authored order; the first whose
// conditions hold fires and consumes the triggers it tested. A trigger set with no transition
// to use it stays set until one does or it is reset. During a cross-fade the destination is
// already the current state: its transitions may fire and fade on from the blended pose.
//
// Parameters are reached by name or by the identifier from StringToHash. A name the controller
// does not declare, or a call for the wrong kind of parameter, is ignored (reads give 0/false):
// level data may drive parameters that a particular controller leaves out.
//
// A disabled Animator (or one on an inactive object) holds its pose and its state; parameters
// can still be set and take effect when it runs again.
class Animator : public PoseDriver {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    static int StringToHash(std::string_view name);

    AnimatorController* Controller() const { return controller_.Get(); }
    // Starts over: parameters at their defaults, the default state on the next frame.
    void SetController(AnimatorController* controller);
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    UpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool GetTrigger(const std::string& name) const { return GetTrigger(StringToHash(name)); }
    bool GetTrigger(int id) const;
    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    bool HasParameter(const std::string& name) const;

    // Empty before the first frame and without a controller (or states).
    std::string CurrentStateName() const;
    bool IsInState(const std::string& name) const;
    // 0 at the state's start, 1 after one length of it; keeps counting while a state loops.
    float CurrentStateNormalizedTime() const;
    bool IsInTransition() const;
    // From 0 to 1 over the running cross-fade; 1 when none runs.
    float TransitionProgress() const;

    // Jumps to a state at once, or cross-fades to it over `seconds`. An unknown state throws
    // std::invalid_argument.
    void Play(const std::string& state, float normalizedTime = 0);
    void CrossFade(const std::string& state, float seconds, float normalizedTime = 0);
    // Parameters back to their defaults, the default state on the next frame, and the rest pose
    // taken again from the hierarchy as it is then.
    void Rebind();

    // Advances by `dt` seconds of animation time and poses the hierarchy.
    void Evaluate(float dt);
    void Animate(float deltaTime, float unscaledDeltaTime) override;

private:
    struct Playing {
        int state = -1;
        float time = 0;  // normalised
        float previousTime = 0;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // The value slot of a declared parameter of that kind, or null.
    Value* Slot(int id, AnimatorParameterType type) const;
    // Re-reads the defaults when the controller is new (or was destroyed).
    void EnsureParameters() const;
    bool Bound() const { return controller_ && boundTo_ == controller_.Get(); }
    void Enter(int state, float normalizedTime, float fadeSeconds);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const Playing& p) const;
    void CheckTransitions();
    float StateSpeed(const AnimatorState& s) const;
    float StateDuration(const AnimatorState& s);
    void StateWeights(const AnimatorState& s);
    void Sample();

    Ref<AnimatorController> controller_;
    float speed_ = 1;
    UpdateMode updateMode_ = UpdateMode::Normal;
    mutable const AnimatorController* boundTo_ = nullptr;
    mutable std::vector<Value> values_;
    mutable bool started_ = false;
    mutable CrossFadeList<Playing> playing_;
    PoseMixer mixer_;
    std::vector<Vector2> points_;
    std::vector<float> weights_;
};

}  // namespace Engine
