/*
 * Checks an animator controller, turns the names in its data into indices, and computes the
 * weights of blended motions. Loading ends in Resolve, which goes through parameters, then states,
 * then transitions, because the later steps look up names from the earlier ones. The indices it
 * stores point into the controller's own lists, so it has to run again after entries are added,
 * removed or reordered. The registrations at the end tie field names in the data to members.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/data/Register.h"

namespace Engine {

// Stores true as 1 and false as 0, so that one float can hold the default of any kind of
// parameter.
void FieldTraits<AnimatorParameterValue>::Read(const nlohmann::json& j, AnimatorParameterValue& out,
                                               LoadContext& c) {
    if (j.is_boolean()) {
        out.value = j.get<bool>() ? 1.0f : 0.0f;
        return;
    }
    if (!j.is_number()) c.Fail("expected a number or true/false, got " + JsonTypeName(j));
    out.value = j.get<float>();
}

// The state's own clip decides; in a blend, the first motion that has a clip speaks for them all.
// A state with no clip at all does not loop.
bool AnimatorState::IsLooping() const {
    if (clip) return clip->IsLooping();
    for (const auto& m : blend.motions)
        if (m.clip) return m.clip->IsLooping();
    return false;
}

namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Triggers can only be tested for being set, and bools for either value. Floats allow Greater and
// Less but no equality tests, while ints allow all four comparisons.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Trigger:
            return mode == M::If;
        case AnimatorParameterType::Bool:
            return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Float:
            return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int:
            return mode != M::If && mode != M::IfNot;
    }
    return false;
}

}  // namespace

void AnimatorController::OnLoaded() { Resolve(); }

// Throws a LoadError at the first fault, naming the file and the place in the data, such as
// "/states/2/name". A throw leaves the entries after the fault with their earlier indices.
void AnimatorController::Resolve() {
    const std::string file = AssetPath().empty() ? "(controller '" + Name() + "')" : AssetPath();
    auto fail = [&](const std::string& pointer, const std::string& what) {
        throw LoadError(file + ": " + pointer + ": " + what);
    };
    // Cleared first, or a second run would report its own earlier entries as duplicates.
    byHash_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        std::string at = "/parameters/" + std::to_string(i) + "/name";
        if (p.name.empty()) fail(at, "a parameter needs a name");
        int hash = Animator::StringToHash(p.name);
        // Parameters are also found by hash alone, so two names sharing one hash could not be told
        // apart. Both cases are refused, with a message that says whether the name or just its
        // hash is repeated.
        if (auto it = byHash_.find(hash); it != byHash_.end()) {
            if (parameters[static_cast<size_t>(it->second)].name == p.name)
                fail(at, "parameter '" + p.name + "' is declared twice");
            fail(at, "parameter '" + p.name + "' has the same identifier as '" +
                         parameters[static_cast<size_t>(it->second)].name + "'; rename one");
        }
        byHash_[hash] = static_cast<int>(i);
    }
    // Shared by state speeds and blend axes, which need a float parameter; returns its index in
    // parameters.
    auto floatParameter = [&](const std::string& name, const std::string& at) {
        int index = FindParameter(name);
        if (index < 0) fail(at, "no parameter '" + name + "'");
        if (parameters[static_cast<size_t>(index)].type != AnimatorParameterType::Float)
            fail(at, "parameter '" + name + "' is a " +
                         TypeName(parameters[static_cast<size_t>(index)].type) + ", not a float");
        return index;
    };

    for (size_t i = 0; i < states.size(); ++i) {
        auto& s = states[i];
        std::string at = "/states/" + std::to_string(i);
        if (s.name.empty()) fail(at + "/name", "a state needs a name");
        if (s.name == kAnyState) fail(at + "/name", "'*' stands for any state and cannot name one");
        // Compares with earlier states only, so the later of two equal names is the one reported.
        // FindState returns the first match, so a second state of that name could never be reached
        // by name.
        for (size_t k = 0; k < i; ++k)
            if (states[k].name == s.name) fail(at + "/name", "state '" + s.name + "' is declared twice");
        if (s.clip && s.IsBlend()) fail(at, "a state plays a clip or a blend, not both");
        // An index of -1 means that no parameter drives the speed.
        s.speedIndex =
            s.speedParameter.empty() ? -1 : floatParameter(s.speedParameter, at + "/speedParameter");
        if (s.IsBlend()) {
            // The x axis is required: an empty name matches no parameter, as those were checked
            // above to have names. An empty y is allowed and gives -1, leaving a blend along one
            // axis.
            s.blend.xIndex = floatParameter(s.blend.x, at + "/blend/x");
            s.blend.yIndex = s.blend.y.empty() ? -1 : floatParameter(s.blend.y, at + "/blend/y");
            for (size_t m = 0; m < s.blend.motions.size(); ++m)
                if (!s.blend.motions[m].clip)
                    fail(at + "/blend/motions/" + std::to_string(m) + "/clip", "a blend motion needs a clip");
        }
    }

    for (size_t i = 0; i < transitions.size(); ++i) {
        auto& t = transitions[i];
        std::string at = "/transitions/" + std::to_string(i);
        if (t.from.empty())
            fail(at + "/from", "a transition needs \"from\": a state name, or \"*\" for any state");
        if (t.from == kAnyState) {
            // Here -1 marks a transition from any state; an unknown name also yields -1 from
            // FindState, but fails below and is never kept.
            t.fromIndex = -1;
        } else {
            t.fromIndex = FindState(t.from);
            if (t.fromIndex < 0) fail(at + "/from", "no state '" + t.from + "'");
        }
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0) fail(at + "/to", "no state '" + t.to + "'");
        if (t.duration < 0) fail(at + "/duration", "the cross-fade cannot be negative");
        if (t.conditions.empty() && !t.hasExitTime)
            fail(at, "a transition without conditions needs an exit time, or it would fire every frame");
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            auto& c = t.conditions[k];
            std::string cat = at + "/conditions/" + std::to_string(k);
            c.parameterIndex = FindParameter(c.parameter);
            // Must come before the type is read, since -1 cast to size_t would index far outside
            // the list.
            if (c.parameterIndex < 0) fail(cat + "/parameter", "no parameter '" + c.parameter + "'");
            AnimatorParameterType type = parameters[static_cast<size_t>(c.parameterIndex)].type;
            if (!ModeFits(type, c.mode))
                fail(cat + "/mode", std::string("this test does not apply to the ") + TypeName(type) + " '" +
                                        c.parameter + "'");
        }
    }

    if (defaultState.empty()) {
        // Without a named default the first state is used, and -1 stands for a controller that has
        // no states.
        defaultIndex_ = states.empty() ? -1 : 0;
    } else {
        defaultIndex_ = FindState(defaultState);
        if (defaultIndex_ < 0) fail("/defaultState", "no state '" + defaultState + "'");
    }
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Uses the map built by Resolve, so parameters added since then are not found; FindParameter
// searches the list itself.
int AnimatorController::FindParameterByHash(int hash) const {
    auto it = byHash_.find(hash);
    return it == byHash_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Weighs each point by how far p has moved from it towards the others, taking the lowest result
// over all neighbours, then scales the weights to add up to 1. For points (0,0) and (1,0), p =
// (0.25,0) gives 0.75 and 0.25. With (0,1) as a third point, p = (0.5,0.5) gives 0.5 for each,
// scaled to a third.
void BlendWeights(const std::vector<Vector2>& points, Vector2 p, std::vector<float>& out) {
    const size_t n = points.size();
    out.assign(n, 0.0f);
    if (n == 0) return;
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float h = std::numeric_limits<float>::infinity();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Vector2 d = points[j] - points[i];
            float len2 = Vector2::Dot(d, d);
            // Points in practically the same place are skipped to avoid dividing by almost zero;
            // they end up sharing their weight equally.
            if (len2 < 1e-12f) continue;
            // The fraction is 0 at point i and 1 at point j, so the weight falls from 1 to 0
            // between them. Beyond j it turns negative and is clamped to 0 below.
            h = std::min(h, 1 - Vector2::Dot(p - points[i], d) / len2);
        }
        // Still infinite when there is no other distinct point, as with a single motion, which
        // then gets the full weight.
        if (h == std::numeric_limits<float>::infinity()) h = 1;
        out[i] = std::max(h, 0.0f);
        sum += out[i];
    }
    if (sum > 0) {
        for (float& w : out) w /= sum;
        return;
    }
    // If no point kept any weight, the nearest takes it all; the strict comparison gives a tie to
    // the earlier point.
    size_t nearest = 0;
    for (size_t i = 1; i < n; ++i)
        if ((points[i] - p).SqrMagnitude() < (points[nearest] - p).SqrMagnitude()) nearest = i;
    out[nearest] = 1;
}

ENGINE_REGISTER_ENUM(Engine::AnimatorParameterType, {"Float", AnimatorParameterType::Float},
                     {"Int", AnimatorParameterType::Int}, {"Bool", AnimatorParameterType::Bool},
                     {"Trigger", AnimatorParameterType::Trigger});
ENGINE_REGISTER_ENUM(Engine::AnimatorConditionMode, {"If", AnimatorConditionMode::If},
                     {"IfNot", AnimatorConditionMode::IfNot}, {"Greater", AnimatorConditionMode::Greater},
                     {"Less", AnimatorConditionMode::Less}, {"Equals", AnimatorConditionMode::Equals},
                     {"NotEqual", AnimatorConditionMode::NotEqual});
// The data key is "default", which as a C++ keyword cannot name the member itself.
ENGINE_REGISTER_RECORD(Engine::AnimatorParameter)
    .Field("name", &AnimatorParameter::name)
    .Field("type", &AnimatorParameter::type)
    .Field("default", &AnimatorParameter::defaultValue);
ENGINE_REGISTER_RECORD(Engine::AnimatorCondition)
    .Field("parameter", &AnimatorCondition::parameter)
    .Field("mode", &AnimatorCondition::mode)
    .Field("threshold", &AnimatorCondition::threshold);
ENGINE_REGISTER_RECORD(Engine::BlendMotion)
    .Field("clip", &BlendMotion::clip)
    .Field("position", &BlendMotion::position);
ENGINE_REGISTER_RECORD(Engine::AnimatorBlend)
    .Field("x", &AnimatorBlend::x)
    .Field("y", &AnimatorBlend::y)
    .Field("motions", &AnimatorBlend::motions);
ENGINE_REGISTER_RECORD(Engine::AnimatorState)
    .Field("name", &AnimatorState::name)
    .Field("clip", &AnimatorState::clip)
    .Field("blend", &AnimatorState::blend)
    .Field("speed", &AnimatorState::speed)
    .Field("speedParameter", &AnimatorState::speedParameter);
// The fromIndex and toIndex members are not fields of the data; Resolve derives them from the two
// names.
ENGINE_REGISTER_RECORD(Engine::AnimatorTransition)
    .Field("from", &AnimatorTransition::from)
    .Field("to", &AnimatorTransition::to)
    .Field("conditions", &AnimatorTransition::conditions)
    .Field("hasExitTime", &AnimatorTransition::hasExitTime)
    .Field("exitTime", &AnimatorTransition::exitTime)
    .Field("duration", &AnimatorTransition::duration)
    .Field("offset", &AnimatorTransition::offset)
    .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
ENGINE_REGISTER_ASSET(Engine::AnimatorController, Engine::Asset)
    .Field("parameters", &AnimatorController::parameters)
    .Field("states", &AnimatorController::states)
    .Field("transitions", &AnimatorController::transitions)
    .Field("defaultState", &AnimatorController::defaultState);

}  // namespace Engine
