#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collision.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "src/utilities/AppOf.h"

namespace Engine {
class BoxCollider;
class Collider;
}  // namespace Engine

namespace Zub::Utilities {

// A required component that a lookup did not find.
class NotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace LookupDetail {
inline const Engine::SceneObject* ObjectOf(const Engine::SceneObject* o) { return o; }
inline const Engine::SceneObject* ObjectOf(const Engine::Component* c) {
    return c ? &c->GameObject() : nullptr;
}

// A destroyed object counts as none; interfaces are checked through the object that carries them.
template <class T>
bool Alive(const T* p) {
    if (!p) return false;
    if constexpr (std::is_base_of_v<Engine::Object, T>) {
        return static_cast<const Engine::Object*>(p)->IsAlive();
    } else if constexpr (std::is_polymorphic_v<T>) {
        const auto* o = dynamic_cast<const Engine::Object*>(p);
        return !o || o->IsAlive();
    } else {
        return true;
    }
}

// The kind's name as written in code, namespaces included ("Zub::UI::DButton").
template <class T>
std::string FullName() {
    return Engine::TypeDisplayName(typeid(T));
}
std::string NameOf(const Engine::SceneObject* o);

[[noreturn]] void SingleNotFound(const std::string& kind, const Engine::SceneObject* o);
[[noreturn]] void ManyNotFound(const std::string& kind, const Engine::SceneObject* o);
}  // namespace LookupDetail

// Static lookups, activity switches and timing used by the scripts instead of the raw engine
// calls: a missing result fails only when the caller says it may not be missing, and missing or
// destroyed objects are otherwise "nothing to do".
struct GameplaySugar {
    // --- Lookups. `other` is a component or a scene object; for Find/Finds it only names the
    // asker in the failure message.

    template <class T, class S>
    static T* Get(const S* other, bool canBeNull = true) {
        return Single<T>(other, canBeNull, [](const Engine::SceneObject& o) { return o.GetComponent<T>(); });
    }
    template <class T, class S>
    static std::vector<T*> Gets(const S* other, bool canBeNull = true) {
        return Many<T>(other, canBeNull, [](const Engine::SceneObject& o) { return o.GetComponents<T>(); });
    }
    template <class T, class S, class F, class = std::enable_if_t<std::is_invocable_v<F&, T*>>>
    static std::vector<T*> Gets(const S* other, F&& a, bool canBeNull = true) {
        return Each(Gets<T>(other, canBeNull), a);
    }

    template <class T, class S>
    static T* ChildrenGet(const S* other, bool canBeNull = true) {
        return Single<T>(other, canBeNull,
                         [](const Engine::SceneObject& o) { return o.GetComponentInChildren<T>(); });
    }
    template <class T, class S>
    static std::vector<T*> ChildrenGets(const S* other, bool canBeNull = true) {
        return Many<T>(other, canBeNull,
                       [](const Engine::SceneObject& o) { return o.GetComponentsInChildren<T>(); });
    }
    template <class T, class S, class F, class = std::enable_if_t<std::is_invocable_v<F&, T*>>>
    static std::vector<T*> ChildrenGets(const S* other, F&& a, bool canBeNull = true) {
        return Each(ChildrenGets<T>(other, canBeNull), a);
    }

    template <class T, class S>
    static T* ParentGet(const S* other, bool canBeNull = true) {
        return Single<T>(other, canBeNull,
                         [](const Engine::SceneObject& o) { return o.GetComponentInParent<T>(); });
    }
    template <class T, class S>
    static std::vector<T*> ParentGets(const S* other, bool canBeNull = true) {
        return Many<T>(other, canBeNull,
                       [](const Engine::SceneObject& o) { return o.GetComponentsInParent<T>(); });
    }
    template <class T, class S, class F, class = std::enable_if_t<std::is_invocable_v<F&, T*>>>
    static std::vector<T*> ParentGets(const S* other, F&& a, bool canBeNull = true) {
        return Each(ParentGets<T>(other, canBeNull), a);
    }

    template <class T, class S>
    static T* Find(const S* other, bool canBeNull = true) {
        const Engine::SceneObject* asker = LookupDetail::ObjectOf(other);
        Engine::Scene* scene = RunningScene();
        T* found = scene ? scene->FindFirst<T>() : nullptr;
        return Checked(found, asker, canBeNull);
    }
    template <class T, class S>
    static std::vector<T*> Finds(const S* other, bool canBeNull = true) {
        Engine::Scene* scene = RunningScene();
        if (!scene) {
            if (!canBeNull)
                LookupDetail::ManyNotFound(LookupDetail::FullName<T>(), LookupDetail::ObjectOf(other));
            return {};
        }
        return scene->FindAll<T>();
    }
    template <class T, class S, class F, class = std::enable_if_t<std::is_invocable_v<F&, T*>>>
    static std::vector<T*> Finds(const S* other, F&& a, bool canBeNull = true) {
        return Each(Finds<T>(other, canBeNull), a);
    }

    // The T on the object hit in a collision, or none; never fails.
    template <class T>
    static T* Get(const Engine::Collision& collision) {
        return Get<T>(collision.gameObject, true);
    }

    // Whether the object exists and carries a T.
    template <class T, class S>
    static bool Is(const S* x) {
        return Get<T>(x, true) != nullptr;
    }
    template <class T>
    static bool Is(const Engine::Collision& collision) {
        return Get<T>(collision) != nullptr;
    }
    template <class T, class S>
    static void IfCanGet(const S* x, const std::function<void(T*)>& func) {
        if (T* t = Get<T>(x, true); t && func) func(t);
    }
    template <class T>
    static void IfCanGet(const Engine::Collision& collision, const std::function<void(T*)>& func) {
        if (T* t = Get<T>(collision); t && func) func(t);
    }
    template <class T, class S>
    static void IfCanChildrenGet(const S* x, const std::function<void(T*)>& func) {
        if (T* t = ChildrenGet<T>(x, true); t && func) func(t);
    }
    template <class T, class S>
    static void IfCanFind(const S* x, const std::function<void(T*)>& func) {
        if (T* t = Find<T>(x, true); t && func) func(t);
    }

    template <class T>
    static void IfNull(T* x, const std::function<void(T*)>& func) {
        if (!LookupDetail::Alive(x) && func) func(x);
    }
    template <class T>
    static void IfNull(const Engine::Ref<T>& x, const std::function<void(T*)>& func) {
        if (!x && func) func(x.Get());
    }
    template <class T>
    static void IfNotNull(T* x, const std::function<void(T*)>& func) {
        if (LookupDetail::Alive(x) && func) func(x);
    }
    template <class T>
    static void IfNotNull(const Engine::Ref<T>& x, const std::function<void(T*)>& func) {
        if (x && func) func(x.Get());
    }
    // `x` when it is alive, else a true none.
    template <class T>
    static T* NotNull(T* x, const Engine::Object* = nullptr) {
        return LookupDetail::Alive(x) ? x : nullptr;
    }
    template <class T>
    static T* Important(T* x, const Engine::Object* = nullptr) {
        return NotNull(x);
    }
    // The first T on the transform's own object or, failing that, on the nearest ancestor.
    template <class T>
    static T* ParentGetRecursive(const Engine::Transform* transform) {
        for (const Engine::Transform* t = transform; t; t = t->Parent())
            if (T* found = Get<T>(t, true)) return found;
        return nullptr;
    }

    // --- Activity switches. A missing or destroyed target is skipped when canBeNull is true and
    // raises std::invalid_argument otherwise. Delays are in real time and run as delayed calls of
    // the tween library, so killing all tweens drops them.

    static void On(Engine::SceneObject* target, bool canBeNull = true);
    static void Off(Engine::SceneObject* target, bool canBeNull = true);
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void On(Engine::SceneObject* target, D after, bool canBeNull = true) {
        OnAfter(target, static_cast<float>(after), canBeNull);
    }
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void Off(Engine::SceneObject* target, D after, bool canBeNull = true) {
        OffAfter(target, static_cast<float>(after), canBeNull);
    }
    // Off and at once on again, so that the enable-time behaviour runs anew.
    static void Reactivate(Engine::SceneObject* target, bool canBeNull = true);
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void Reactivate(Engine::SceneObject* target, D delay, bool canBeNull = true) {
        ReactivateAfter(target, static_cast<float>(delay), canBeNull);
    }
    static void SwitchActivity(Engine::SceneObject* target, bool canBeNull = true);

    static void On(Engine::Transform* target, bool canBeNull = true) { On(ObjectOrNull(target), canBeNull); }
    static void Off(Engine::Transform* target, bool canBeNull = true) {
        Off(ObjectOrNull(target), canBeNull);
    }
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void On(Engine::Transform* target, D after, bool canBeNull = true) {
        OnAfter(ObjectOrNull(target), static_cast<float>(after), canBeNull);
    }
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void Off(Engine::Transform* target, D after, bool canBeNull = true) {
        OffAfter(ObjectOrNull(target), static_cast<float>(after), canBeNull);
    }
    static void Reactivate(Engine::Transform* target, bool canBeNull = true) {
        Reactivate(ObjectOrNull(target), canBeNull);
    }
    template <class D, class = std::enable_if_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>>>
    static void Reactivate(Engine::Transform* target, D delay, bool canBeNull = true) {
        ReactivateAfter(ObjectOrNull(target), static_cast<float>(delay), canBeNull);
    }
    static void SwitchActivity(Engine::Transform* target, bool canBeNull = true) {
        SwitchActivity(ObjectOrNull(target), canBeNull);
    }

    // For any sequence of scene objects or transforms (pointers or handles); missing ones are skipped.
    template <class Range>
    static void OnAll(const Range& list) {
        for (const auto& x : list) On(Raw(x), true);
    }
    template <class Range>
    static void OffAll(const Range& list) {
        for (const auto& x : list) Off(Raw(x), true);
    }

    // Moves the object to the scene root, then activates it.
    static void DeattachOn(Engine::SceneObject* target);
    static void DeattachOn(Engine::Transform* target) { DeattachOn(ObjectOrNull(target)); }

    // Play() on every animation, in order; a missing entry is an error naming its place. Any
    // kind with a Play() will do, so that the lowest layer need not know the animations.
    template <class A>
    static void PlayAll(const std::vector<A*>& animations) {
        for (size_t i = 0; i < animations.size(); ++i) {
            if (!LookupDetail::Alive(animations[i])) MissingAnimation(i);
            animations[i]->Play();
        }
    }
    template <class A>
    static void PlayAll(const std::vector<Engine::Ref<A>>& animations) {
        for (size_t i = 0; i < animations.size(); ++i) {
            A* a = animations[i].Get();
            if (!a) MissingAnimation(i);
            a->Play();
        }
    }

    // --- Timing and odds and ends.

    // An awaitable wait of `f` seconds of scaled game time, for routines.
    static auto Seconds(float f) { return Engine::Seconds(f); }
    // Calls `a` (when given) after `delay` seconds of real time.
    static Engine::TweenHandle AfterCall(float delay, std::function<void()> a);
    // True on frames whose frame counter is a whole multiple of `frames`.
    static bool IsTimeCountAppropriate(int frames);
    static Engine::TweenHandle SineEase(Engine::TweenHandle t);
    // The colliders overlapping the box: centred on the object's position plus the box's centre,
    // the box's size times the object's x scale, turned as the object.
    static std::vector<Engine::Collider*> GetOverlaps(const Engine::BoxCollider& box);
    // The index of the highest layer in the mask; -1 for an empty mask.
    static int ToLayer(int mask);
    static void SetLayerRecursively(Engine::SceneObject* obj, int newLayer);

private:
    template <class T, class S, class Search>
    static T* Single(const S* other, bool canBeNull, Search&& search) {
        const Engine::SceneObject* o = LookupDetail::ObjectOf(other);
        return Checked(o ? search(*o) : nullptr, o, canBeNull);
    }
    template <class T>
    static T* Checked(T* found, const Engine::SceneObject* asker, bool canBeNull) {
        if (LookupDetail::Alive(found)) return found;
        if (!canBeNull) LookupDetail::SingleNotFound(LookupDetail::FullName<T>(), asker);
        return nullptr;
    }
    // A missing `other` gives no array at all, which is the only failure of a plural lookup.
    template <class T, class S, class Search>
    static std::vector<T*> Many(const S* other, bool canBeNull, Search&& search) {
        const Engine::SceneObject* o = LookupDetail::ObjectOf(other);
        if (!o) {
            if (!canBeNull) LookupDetail::ManyNotFound(LookupDetail::FullName<T>(), o);
            return {};
        }
        return search(*o);
    }
    template <class T, class F>
    static std::vector<T*> Each(std::vector<T*> found, F& a) {
        for (T* t : found) a(t);
        return found;
    }

    static Engine::SceneObject* ObjectOrNull(Engine::Transform* t) { return t ? &t->GameObject() : nullptr; }
    static Engine::SceneObject* Raw(Engine::SceneObject* o) { return o; }
    static Engine::SceneObject* Raw(Engine::Transform* t) { return ObjectOrNull(t); }
    static Engine::SceneObject* Raw(const Engine::Ref<Engine::SceneObject>& o) { return o.Get(); }
    static Engine::SceneObject* Raw(const Engine::Ref<Engine::Transform>& t) { return ObjectOrNull(t.Get()); }

    [[noreturn]] static void MissingAnimation(size_t index);
    static void OnAfter(Engine::SceneObject* target, float after, bool canBeNull);
    static void OffAfter(Engine::SceneObject* target, float after, bool canBeNull);
    static void ReactivateAfter(Engine::SceneObject* target, float delay, bool canBeNull);
};

}  // namespace Zub::Utilities
