/*
 * Evaluates and edits a curve through keys_, which must stay sorted by time because Evaluate and
 * AddKey search it by bisection. The constructors and SetKeys sort whatever they are given, while
 * AddKey and MoveKey insert at the right place instead. An index held by a caller can therefore
 * mean another key after an edit.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

void AnimationCurve::Sort() {
    // Stable, so keys authored at the same time keep their order.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time < keys_.front().time) return keys_.front().value;
    // First key strictly after `time`: the segment ends there.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    if (right == keys_.end()) return keys_.back().value;
    // There is always a key before right, as time is not below the first key's time. With k0.time
    // <= time < k1.time, dt is above zero.
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    float m0 = k0.outTangent, m1 = k1.inTangent;
    // Tested before the blend, where an infinite tangent would give infinity or NaN.
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time but s runs from 0 to 1, hence the factor dt. EaseInOut(0, 0,
    // 1, 1) at 0.25 leaves only h01 = 0.15625.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= Length()) return -1;
    // With keys at times 0, 1 and 2, moving index 0 to time 1.5 returns 1.
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float dt = timeEnd - timeStart;
    // Equal times would divide by zero; with slope 0 the two keys simply form a jump.
    float slope = dt != 0 ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve{Keyframe{timeStart, valueStart, slope, slope},
                          Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve{Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}};
}

}  // namespace Engine
