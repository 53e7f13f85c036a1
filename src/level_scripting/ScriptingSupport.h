#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Scripting {

// Runs `action` after `delay` seconds of game time in a routine of `owner`, which stops when the
// owner is disabled or destroyed; no delay runs it at once.
void AfterDelay(Engine::Component& owner, float delay, std::function<void()> action);

// Calls a list that may be missing.
inline void Call(const std::shared_ptr<Engine::EventList>& list) {
    if (auto held = list) held->Invoke();
}

// A handler bound to a component through a weak handle, so that a timer which outlives the
// component never calls into a destroyed one.
template <class T, class... A>
std::function<void(A...)> Bind(T& self, void (T::*method)(A...)) {
    Engine::Ref<T> ref(&self);
    return [ref, method](A... a) {
        if (T* t = ref.Get()) (t->*method)(a...);
    };
}

// The designer's added offset: the z curve is taken as it is and `mulZ` scales all three parts.
inline Engine::Vector3 AddedOffset(const Engine::AnimationCurve& x, float mulX,
                                   const Engine::AnimationCurve& y, float mulY,
                                   const Engine::AnimationCurve& z, float mulZ, float f) {
    return Engine::Vector3{x.Evaluate(f) * mulX, y.Evaluate(f) * mulY, z.Evaluate(f)} * mulZ;
}

inline float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

// Angle-wise blend of two sets of Euler angles, factor limited to 0..1.
inline Engine::Quaternion EulerBlend(Engine::Vector3 from, Engine::Vector3 to, float c) {
    return Engine::Quaternion::Euler(Engine::Vector3::LerpUnclamped(from, to, Clamp01(c)));
}

}  // namespace Scripting

// Registers an editor event list kept behind a shared pointer (so that timers may hold the same
// list); a list read from data replaces it, a missing one reads as empty.
#define ZUB_SHARED_EVENT_LIST(Class, field)                                                             \
    Property<Engine::EventList>(                                                                        \
        #field,                                                                                         \
        [](Class& o, const Engine::EventList& l) { o.field = std::make_shared<Engine::EventList>(l); }, \
        [](const Class& o) { return o.field ? *o.field : Engine::EventList{}; })
