#pragma once
#include <string>
#include <type_traits>

#include "engine/core/Application.h"
#include "engine/data/Registry.h"
#include "src/core/CoreSettings.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/ILazy.h"

namespace Zub::Utilities {

struct LazySugar {
    // Suffix of the name of a singleton made because the scene had none.
    static constexpr const char* kCreatedAtRuntime = " [created at runtime]";

    // The first active T of the scene; when there is none and runtime creation is enabled, a new
    // object "<ClassName> [created at runtime]" carrying a new T. Does not cache.
    template <class T>
    static T* FindLazy(Engine::Scene& scene) {
        static_assert(std::is_base_of_v<ILazy, T>, "only ILazy components are found lazily");
        static_assert(std::is_base_of_v<Engine::Component, T>, "only components are found lazily");
        if (T* found = scene.FindFirst<T>()) return found;
        if (!Core::CoreSettings::Current().lazyRuntimeCreationEnabled) return nullptr;
        Engine::SceneObject* holder =
            scene.CreateObject(Engine::ShortTypeName(Engine::TypeDisplayName(typeid(T))) + kCreatedAtRuntime);
        return holder->AddComponent<T>();
    }
    // The same in the running application's scene; none without one.
    template <class T>
    static T* FindLazy() {
        Engine::Scene* scene = RunningScene();
        return scene ? FindLazy<T>(*scene) : nullptr;
    }
    template <class T>
    static T* FindLazy(const Engine::Component& c) {
        return FindLazy<T>(c.GetScene());
    }
};

}  // namespace Zub::Utilities
