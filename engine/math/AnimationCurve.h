#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Engine {

// One authored point of a curve. Tangents are slopes in value per unit of time: inTangent is the
// slope arriving at the key, outTangent the slope leaving it. An infinite tangent on either side
// of a segment makes that segment a step that holds the left key's value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr bool operator==(const Keyframe&) const = default;
};

// A function of one float drawn by a designer: cubic Hermite segments between keys, held flat at
// the first and last values outside the keys. No keys evaluates to 0, one key to its value.
// Keys are always kept sorted by time. Two keys may share a time; the curve then jumps there and
// takes the later key's value from that time on.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;

    // Inserts the key after any key with the same time and returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    // Replaces key `index` and returns its new index once the keys are sorted again.
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    const std::vector<Keyframe>& Keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }
    bool operator==(const AnimationCurve&) const = default;

    // A straight line through the two points (tangents equal to its slope).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-shaped ease between the two points: flat tangents at both keys.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A flat line at `value` between the two times.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
