#pragma once
#include <string>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"

namespace Zub::Core {

// Base of a settings asset: loaded once from the game's resources by its class name
// (assets/Resources/<ClassName>.json) and shared until the application ends.
template <class T>
class SingletonData : public Engine::Asset {
public:
    // Where the authoring tools put new settings assets.
    static constexpr const char* PathToResourcesFolder = "Assets/Resources";

    // None while the asset is missing; every access tries again.
    static T* Instance() {
        if (T* t = _instance) return t;
        return Load();
    }

    static std::string ResourceName() { return Engine::ShortTypeName(Engine::TypeDisplayName(typeid(T))); }

protected:
    // A plain pointer that the asset clears when it goes: settings are read on every state
    // notification, where a handle's extra indirection shows.
    ~SingletonData() override {
        if (static_cast<SingletonData*>(_instance) == this) _instance = nullptr;
    }
    static inline T* _instance = nullptr;

private:
    static T* Load() {
        // A later launch must not see the previous launch's asset.
        [[maybe_unused]] static const bool resetRegistered =
            (Engine::Application::AddStaticReset([] { _instance = nullptr; }), true);
        if (!Engine::Application::HasCurrent()) return nullptr;
        Engine::AssetDatabase& assets = Engine::Application::Current().Assets();
        const std::string name = ResourceName();
        if (!assets.Exists("Resources/" + name)) return nullptr;
        _instance = assets.LoadResource<T>(name);
        return _instance;
    }
};

}  // namespace Zub::Core
