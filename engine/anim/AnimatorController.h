#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/math/Vector.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A parameter's starting value, authored as a number or as true/false.
struct AnimatorParameterValue {
    float value = 0;
};
template <>
struct FieldTraits<AnimatorParameterValue> {
    static void Read(const nlohmann::json& j, AnimatorParameterValue& out, LoadContext& c);
    static void Remap(AnimatorParameterValue&, CloneContext&) {}
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorParameterValue defaultValue;
};

// If / IfNot test a trigger or a bool (a trigger takes If only); Greater and Less compare a float
// or an int with the threshold; Equals and NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // resolved on load
};

// One clip of a blend, placed at a point of the blend's parameter plane.
struct BlendMotion {
    Ref<AnimationClip> clip;
    Vector2 position;
};

// A blend of clips by one float parameter (`x`) or two (`x` and `y`). The weights follow the
// parameter point's place among the clips' points: a clip's weight is 1 on its own point and
// 0 on every other clip's point, falling off linearly along the line towards each.
struct AnimatorBlend {
    std::string x;
    std::string y;
    std::vector<BlendMotion> motions;
    int xIndex = -1, yIndex = -1;  // resolved on load
};

// A state plays one clip or a blend. `speed` scales its playback, multiplied by the float
// parameter `speedParameter` when one is named.
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;
    AnimatorBlend blend;
    float speed = 1;
    std::string speedParameter;
    int speedIndex = -1;  // resolved on load

    bool IsBlend() const { return !blend.motions.empty(); }
    bool IsLooping() const;
};

// `from` names a state, or "*" for any state. With an exit time the transition waits until the
// source state's normalised time reaches it (each loop, for an exit time below 1 in a looping
// state); its conditions must hold as well. `duration` is the cross-fade in seconds, `offset` the
// normalised time at which the destination starts.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.25f;
    float offset = 0;
    // For any-state transitions: whether one may restart the state that is already current.
    bool canTransitionToSelf = true;
    int fromIndex = -1;  // -1: any state; resolved on load
    int toIndex = -1;
};

// The shared, data-authored state machine that Animators run. Loading checks every name it
// refers to, so an Animator never meets a dangling state or parameter.
class AnimatorController : public Asset {
public:
    static constexpr const char* kAnyState = "*";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // Empty: the first state.
    std::string defaultState;

    void OnLoaded() override;
    // Resolves the names of a controller built in code; throws LoadError naming the fault.
    void Resolve();

    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;
    int FindState(std::string_view name) const;
    int DefaultStateIndex() const { return defaultIndex_; }

private:
    std::unordered_map<int, int> byHash_;
    int defaultIndex_ = -1;
};

// Weights of clips placed at `points` for the parameter point `p` (see AnimatorBlend). `out`
// receives one weight per point, summing to 1.
void BlendWeights(const std::vector<Vector2>& points, Vector2 p, std::vector<float>& out);

}  // namespace Engine
