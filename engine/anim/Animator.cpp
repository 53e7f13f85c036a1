/*
 * Steps a state machine over an AnimatorController and feeds weighted clips to a PoseMixer.
 * Evaluate binds the controller, moves the clock of each playing state, lets CheckTransitions
 * start at most one transition, and ends with Sample, which poses the hierarchy. That order lets
 * exit times see the clock just advanced and lets a state entered this frame be sampled at its
 * start. Parameter calls go through Slot, which binds on demand, so they work before the first
 * frame. The values run parallel to the controller's parameters, so the indices stored by
 * AnimatorController::Resolve address both.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/data/Register.h"

namespace Engine {

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a: stable across runs and platforms, so identifiers may be cached anywhere.
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps the hash of non-ASCII names equal whether plain char is
    // signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Clearing boundTo_ forces a fresh start even when the same controller is assigned again.
void Animator::SetController(AnimatorController* controller) {
    controller_ = controller;
    boundTo_ = nullptr;
    EnsureParameters();
}

// Const because a getter may be the first call to bind, hence the mutable members. Binding is
// detected by address alone, so parameters added to a controller already bound get no value slot
// until Rebind. Without a controller, each call just leaves everything empty.
void Animator::EnsureParameters() const {
    const AnimatorController* c = controller_.Get();
    if (c && boundTo_ == c) return;
    boundTo_ = c;
    values_.clear();
    started_ = false;
    playing_.Clear();
    if (!c) return;
    for (const auto& p : c->parameters) {
        // All three forms are filled from the one default and the declared type decides which is
        // used later: 2.6 gives f = 2.6, i = 3 and b = true.
        Value v;
        v.f = p.defaultValue.value;
        v.i = static_cast<int>(std::lround(p.defaultValue.value));
        v.b = p.defaultValue.value != 0;
        // Triggers always start clear.
        if (p.type == AnimatorParameterType::Trigger) v.b = false;
        values_.push_back(v);
    }
}

// Null covers no controller, an unknown identifier and a wrong type, which is how setters become
// no-ops and getters give 0 or false. The pointer goes stale at the next binding, so use it at
// once and don't store it.
Animator::Value* Animator::Slot(int id, AnimatorParameterType type) const {
    EnsureParameters();
    const AnimatorController* c = controller_.Get();
    if (!c) return nullptr;
    int index = c->FindParameterByHash(id);
    if (index < 0 || c->parameters[static_cast<size_t>(index)].type != type) return nullptr;
    return &values_[static_cast<size_t>(index)];
}

void Animator::SetTrigger(int id) {
    if (Value* v = Slot(id, AnimatorParameterType::Trigger)) v->b = true;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Slot(id, AnimatorParameterType::Trigger)) v->b = false;
}
bool Animator::GetTrigger(int id) const {
    Value* v = Slot(id, AnimatorParameterType::Trigger);
    return v && v->b;
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = Slot(id, AnimatorParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(int id) const {
    Value* v = Slot(id, AnimatorParameterType::Bool);
    return v && v->b;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Slot(id, AnimatorParameterType::Float)) v->f = value;
}
float Animator::GetFloat(int id) const {
    Value* v = Slot(id, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Slot(id, AnimatorParameterType::Int)) v->i = value;
}
int Animator::GetInteger(int id) const {
    Value* v = Slot(id, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
bool Animator::HasParameter(const std::string& name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// Bound() guards the index: after the controller is destroyed, the playing entries still hold
// state indices into it.
std::string Animator::CurrentStateName() const {
    if (!Bound() || playing_.Empty()) return {};
    return controller_->states[static_cast<size_t>(playing_.Current().motion.state)].name;
}

bool Animator::IsInState(const std::string& name) const {
    // Without the Empty check, an empty name would match while nothing plays.
    return !playing_.Empty() && CurrentStateName() == name;
}

float Animator::CurrentStateNormalizedTime() const {
    return Bound() && !playing_.Empty() ? playing_.Current().motion.time : 0.0f;
}

bool Animator::IsInTransition() const { return Bound() && playing_.Fading(); }

float Animator::TransitionProgress() const { return Bound() ? playing_.FadeProgress() : 1.0f; }

void Animator::Enter(int state, float normalizedTime, float fadeSeconds) {
    Playing p;
    p.state = state;
    // Equal times mean that no loop boundary counts as crossed in the frame of entry.
    p.time = p.previousTime = normalizedTime;
    playing_.Start(p, fadeSeconds);
}

void Animator::Play(const std::string& state, float normalizedTime) { CrossFade(state, 0, normalizedTime); }

void Animator::CrossFade(const std::string& state, float seconds, float normalizedTime) {
    // Binding must come first, since a later binding would clear the playing list and lose this
    // state.
    EnsureParameters();
    int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0)
        throw std::invalid_argument("animator of '" + GameObject().Name() + "' has no state '" + state + "'");
    // Stops the next Evaluate from replacing this state with the default one when called before
    // the first frame.
    started_ = true;
    Enter(index, normalizedTime, seconds);
}

// Goes further than SetController by resetting the mixer as well.
void Animator::Rebind() {
    boundTo_ = nullptr;
    EnsureParameters();
    mixer_.Reset();
}

// Speed 2 with a parameter at 0.5 gives 1; a negative product runs the state's time backwards.
float Animator::StateSpeed(const AnimatorState& s) const {
    return s.speed * (s.speedIndex >= 0 ? values_[static_cast<size_t>(s.speedIndex)].f : 1.0f);
}

// Leaves its result in weights_, a buffer shared by all states, so it holds only until the next
// call. With one parameter both y values are 0 and only x counts.
void Animator::StateWeights(const AnimatorState& s) {
    points_.clear();
    bool twoD = s.blend.yIndex >= 0;
    for (const auto& m : s.blend.motions) points_.push_back({m.position.x, twoD ? m.position.y : 0.0f});
    Vector2 p{values_[static_cast<size_t>(s.blend.xIndex)].f,
              twoD ? values_[static_cast<size_t>(s.blend.yIndex)].f : 0.0f};
    BlendWeights(points_, p, weights_);
}

float Animator::StateDuration(const AnimatorState& s) {
    // A pose without length counts as one second, so normalised time and exit times still run.
    auto len = [](const AnimationClip* c) {
        float l = c ? c->Length() : 0.0f;
        return l > 0 ? l : 1.0f;
    };
    if (!s.IsBlend()) return len(s.clip.Get());
    StateWeights(s);
    float d = 0;
    // The clips share one normalised clock, so its length is their weighted average: weights 0.25
    // and 0.75 on clips of 1 s and 2 s give 1.75 s. This also overwrites weights_.
    for (size_t i = 0; i < s.blend.motions.size(); ++i) d += weights_[i] * len(s.blend.motions[i].clip.Get());
    return d > 0 ? d : 1.0f;
}

// All conditions must hold; an empty list passes, which leaves the decision to the exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
        AnimatorParameterType type = controller_->parameters[static_cast<size_t>(c.parameterIndex)].type;
        bool ok = false;
        if (type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool) {
            ok = c.mode == AnimatorConditionMode::IfNot ? !v.b : v.b;
        } else {
            float x = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
            switch (c.mode) {
                case AnimatorConditionMode::Greater:
                    ok = x > c.threshold;
                    break;
                case AnimatorConditionMode::Less:
                    ok = x < c.threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    ok = x == c.threshold;
                    break;
                case AnimatorConditionMode::NotEqual:
                    ok = x != c.threshold;
                    break;
                default:
                    break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const Playing& p) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(p.state)];
    // With exit time 0.9, a step from 0.85 to 1.05 leaves a fraction of 0.05, yet the whole part
    // went from 0 to 1, so the moment counts as reached.
    if (s.IsLooping() && t.exitTime < 1) {
        float frac = p.time - std::floor(p.time);
        // Crossing a loop boundary counts too, so a long frame cannot skip the moment.
        return frac >= t.exitTime || std::floor(p.time) > std::floor(p.previousTime);
    }
    // Compares total time, which isn't capped at 1: an exit time of 2.5 in a looping state means
    // two and a half loops.
    return p.time >= t.exitTime;
}

void Animator::CheckTransitions() {
    const AnimatorController& c = *controller_;
    const Playing current = playing_.Current().motion;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : c.transitions) {
            bool any = t.fromIndex < 0;
            // The first pass takes only any-state transitions, the second only those leaving the
            // current state.
            if (pass == 0 ? !any : (any || t.fromIndex != current.state)) continue;
            // A transition that names its own state as source isn't held back by this flag.
            if (any && !t.canTransitionToSelf && t.toIndex == current.state) continue;
            if (t.hasExitTime && !ExitTimeReached(t, current)) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are cleared only once the whole transition has passed, so a failed attempt
            // leaves them set for another.
            for (const auto& cond : t.conditions)
                if (c.parameters[static_cast<size_t>(cond.parameterIndex)].type ==
                    AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(cond.parameterIndex)].b = false;
            Enter(t.toIndex, t.offset, t.duration);
            return;
        }
    }
}

void Animator::Sample() {
    const AnimatorController& c = *controller_;
    mixer_.Begin();
    for (const auto& e : playing_.Entries()) {
        // A zero-weight entry would add nothing to the pose.
        if (e.weight <= 0) continue;
        const AnimatorState& s = c.states[static_cast<size_t>(e.motion.state)];
        if (!s.IsBlend()) {
            if (const AnimationClip* clip = s.clip.Get())
                mixer_.Add(*clip, e.motion.time * clip->Length(), e.weight);
            continue;
        }
        // The weights must be computed again here, because StateDuration calls for other playing
        // blends may have overwritten them.
        StateWeights(s);
        // The two weights multiply: an entry at 0.5 with a motion at 0.25 adds its clip at 0.125.
        for (size_t i = 0; i < s.blend.motions.size(); ++i)
            if (const AnimationClip* clip = s.blend.motions[i].clip.Get())
                mixer_.Add(*clip, e.motion.time * clip->Length(), e.weight * weights_[i]);
    }
    mixer_.Apply();
}

void Animator::Evaluate(float dt) {
    EnsureParameters();
    const AnimatorController* c = controller_.Get();
    if (!c || c->DefaultStateIndex() < 0) return;
    mixer_.SetRoot(&GetTransform());
    if (!started_ || playing_.Empty()) {
        // The default state starts this frame at time 0.
        started_ = true;
        Enter(c->DefaultStateIndex(), 0, 0);
    } else {
        // States fading out keep moving too. The old time must be saved before the step, for
        // ExitTimeReached. With dt 0.1, speed 2 and a duration of 0.5 s, the clock gains 0.4.
        for (auto& e : playing_.Entries()) {
            const AnimatorState& s = c->states[static_cast<size_t>(e.motion.state)];
            e.motion.previousTime = e.motion.time;
            e.motion.time += dt * StateSpeed(s) / StateDuration(s);
        }
        // The absolute value lets fades finish during reverse playback. State speed doesn't affect
        // them, but the Animator's own speed is already in dt: at speed 2 a 0.5 s fade takes 0.25
        // s.
        playing_.AdvanceFade(std::abs(dt));
    }
    CheckTransitions();
    Sample();
}

// Speed and update mode are applied only here; a direct call to Evaluate bypasses both.
void Animator::Animate(float deltaTime, float unscaledDeltaTime) {
    Evaluate((updateMode_ == UpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime) * speed_);
}

ENGINE_REGISTER_ENUM(Engine::Animator::UpdateMode, {"Normal", Animator::UpdateMode::Normal},
                     {"UnscaledTime", Animator::UpdateMode::UnscaledTime});
// The casts pick the overloads taking a name over those taking an identifier.
ENGINE_REGISTER_COMPONENT(Engine::Animator, Engine::PoseDriver)
    .Property("controller", &Animator::Controller, &Animator::SetController)
    .Property("speed", &Animator::Speed, &Animator::SetSpeed)
    .Property("updateMode", &Animator::GetUpdateMode, &Animator::SetUpdateMode)
    .Operation("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger))
    .Operation("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger))
    .Operation("Play", Argument::Kind::String, [](Animator& a, const Argument& arg) { a.Play(arg.s); })
    .Operation("Rebind", &Animator::Rebind);

}  // namespace Engine
