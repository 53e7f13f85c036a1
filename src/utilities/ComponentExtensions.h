#pragma once
#include <cstdint>
#include <type_traits>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "src/utilities/AppOf.h"

namespace Zub::Utilities {

// Remembers, per component kind, which component each scene object carries. An object is asked
// once; entries are never dropped, so a component removed later reads as missing.
struct ComponentExtensions {
    template <class T>
    static bool TryGetComponentCached(const Engine::SceneObject& o, T*& component) {
        component = Lookup<T>(o);
        return component != nullptr;
    }
    template <class T>
    static bool TryGetComponentCached(const Engine::Component& c, T*& component) {
        return TryGetComponentCached<T>(c.GameObject(), component);
    }
    template <class T>
    static T* GetComponentCached(const Engine::SceneObject& o) {
        return Lookup<T>(o);
    }
    template <class T>
    static T* GetComponentCached(const Engine::Component& c) {
        return Lookup<T>(c.GameObject());
    }

private:
    struct Entry {
        Engine::Ref<Engine::Object> alive;
        void* component = nullptr;
    };
    // Keyed by instance id, which is never reused, unlike an address.
    using Map = std::unordered_map<uint64_t, Entry>;
    // One map per kind and application, so that a new launch remembers nothing.
    template <class T>
    struct KindMap {
        Map map;
    };

    template <class T>
    static Map& MapFor(const Engine::SceneObject& o) {
        return AppOf(o.GetScene()).Local<KindMap<T>>().map;
    }

    template <class T>
    static T* Lookup(const Engine::SceneObject& o) {
        Map& map = MapFor<T>(o);
        if (auto it = map.find(o.InstanceId()); it != map.end())
            return it->second.alive ? static_cast<T*>(it->second.component) : nullptr;
        T* found = o.GetComponent<T>();
        if (!found) return nullptr;
        Engine::Object* holder;
        if constexpr (std::is_base_of_v<Engine::Object, T>)
            holder = found;
        else
            holder = dynamic_cast<Engine::Object*>(found);
        map.emplace(o.InstanceId(), Entry{Engine::Ref<Engine::Object>(holder), found});
        return found;
    }
};

}  // namespace Zub::Utilities
