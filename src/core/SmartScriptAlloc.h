/*
 * Answers component lookups from per-object caches. Each public lookup passes its own map and a
 * search lambda to Single or Many, which probe the map by type, run the search on a miss and store
 * the result. The searches are told that an empty answer is fine, so the decision to throw stays
 * in Single. The one-shot switches are shared by all the lookups, so whichever lookup comes next
 * uses them up, even one answered from the cache.
 */
#pragma once
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "src/core/CoreSettings.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub::Core {

// Lookup base that remembers each lookup's answer per kind (when the core setting
// allocationEnabled is on), so repeated lookups cost a map probe. A cached answer is returned as
// it was stored, even if it was none. NoAlloc() and CanBeNull() change only the next lookup.
class SmartScriptAlloc : public Engine::Behaviour {
public:
    // Skips both the probe and the store, so an answer cached earlier stays as it is and the next
    // plain lookup returns it again.
    SmartScriptAlloc& NoAlloc() {
        _isAlloc = false;
        return *this;
    }
    SmartScriptAlloc& CanBeNull() {
        _canBeNull = true;
        return *this;
    }

    template <class T>
    T* Get(bool canBeNull = false) {
        return Single<T>(_getCache, canBeNull,
                         [this] { return Utilities::GameplaySugar::Get<T>(this, true); });
    }
    template <class T>
    std::vector<T*> Gets(bool canBeNull = false) {
        return Many<T>(_getsCache, canBeNull,
                       [this] { return Utilities::GameplaySugar::Gets<T>(this, true); });
    }
    template <class T>
    T* ParentGet(bool canBeNull = false) {
        return Single<T>(_parentGetCache, canBeNull,
                         [this] { return Utilities::GameplaySugar::ParentGet<T>(this, true); });
    }
    template <class T>
    std::vector<T*> ParentGets(bool canBeNull = false) {
        return Many<T>(_parentGetsCache, canBeNull,
                       [this] { return Utilities::GameplaySugar::ParentGets<T>(this, true); });
    }
    template <class T>
    T* ChildrenGet(bool canBeNull = false) {
        return Single<T>(_childrenGetCache, canBeNull,
                         [this] { return Utilities::GameplaySugar::ChildrenGet<T>(this, true); });
    }
    template <class T>
    std::vector<T*> ChildrenGets(bool canBeNull = false) {
        return Many<T>(_childrenGetsCache, canBeNull,
                       [this] { return Utilities::GameplaySugar::ChildrenGets<T>(this, true); });
    }
    template <class T>
    T* Find(bool canBeNull = false) {
        return Single<T>(_findCache, canBeNull,
                         [this] { return Utilities::GameplaySugar::Find<T>(this, true); });
    }
    template <class T>
    std::vector<T*> Finds(bool canBeNull = false) {
        return Many<T>(_findsCache, canBeNull,
                       [this] { return Utilities::GameplaySugar::Finds<T>(this, true); });
    }

private:
    // Handles rather than pointers, so a cached component that is destroyed reads as none.
    using Single_ = std::unordered_map<std::type_index, Engine::Ref<Engine::Object>>;
    using Many_ = std::unordered_map<std::type_index, std::vector<Engine::Ref<Engine::Object>>>;

    // Both one-shot switches go back to their defaults after every lookup, also a failed one.
    struct ResetFlags {
        // The destructor does the reset, so every way out of a lookup is covered: a cache hit, a
        // normal return and a throw.
        SmartScriptAlloc& s;
        ~ResetFlags() {
            s._canBeNull = false;
            s._isAlloc = true;
        }
    };
    // The setting is read at each lookup, so turning it off bypasses the maps without emptying
    // them; turning it on again brings the old answers back.
    bool Caching() const { return _isAlloc && CoreSettings::Current().allocationEnabled; }

    // The maps store engine objects, while T may be an interface outside that hierarchy. Such a T
    // needs the run-time cast, which gives null if the object behind it is no Engine::Object.
    template <class T>
    static Engine::Object* AsObject(T* t) {
        if constexpr (std::is_base_of_v<Engine::Object, T>)
            return t;
        else
            return dynamic_cast<Engine::Object*>(t);
    }
    template <class T>
    static T* FromObject(Engine::Object* o) {
        // The static cast relies on the map key: an entry under typeid(T) was stored from a T*, so
        // it converts back without a check. Null stays null in both branches.
        if constexpr (std::is_base_of_v<Engine::Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }

    template <class T, class Search>
    T* Single(Single_& cache, bool canBeNull, Search&& search) {
        ResetFlags reset{*this};
        // Decided once, so that the probe and the store below follow the same choice.
        const bool caching = Caching();
        if (caching)
            if (auto it = cache.find(typeid(T)); it != cache.end()) return FromObject<T>(it->second.Get());
        T* found = search();
        // Thrown before the store, so a failed lookup leaves no entry and the next call searches
        // again. Either the argument or CanBeNull() is enough to prevent it, and then the null
        // itself is cached.
        if (!found && !canBeNull && !_canBeNull) throw Utilities::NotFoundError("Component was not found!");
        if (caching) cache[typeid(T)] = AsObject(found);
        return found;
    }
    template <class T, class Search>
    std::vector<T*> Many(Many_& cache, bool, Search&& search) {
        ResetFlags reset{*this};
        const bool caching = Caching();
        if (caching)
            if (auto it = cache.find(typeid(T)); it != cache.end()) {
                std::vector<T*> out;
                out.reserve(it->second.size());
                // The list keeps its stored length: with three components cached and one destroyed
                // since, the caller gets three entries, one of them null.
                for (const auto& r : it->second) out.push_back(FromObject<T>(r.Get()));
                return out;
            }
        std::vector<T*> found = search();
        if (caching) {
            auto& stored = cache[typeid(T)];
            stored.clear();
            for (T* t : found) stored.emplace_back(AsObject(t));
        }
        return found;
    }

    // One map per search scope, because the same type can have a different answer on the object,
    // its ancestors, its descendants or the whole scene.
    Single_ _getCache;
    Many_ _getsCache;
    Single_ _parentGetCache;
    Many_ _parentGetsCache;
    Single_ _childrenGetCache;
    Many_ _childrenGetsCache;
    Single_ _findCache;
    Many_ _findsCache;
    bool _canBeNull = false;
    bool _isAlloc = true;
};

}  // namespace Zub::Core
