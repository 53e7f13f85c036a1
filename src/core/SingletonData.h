#pragma once
#include <string>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"

namespace Zub::Core {

// Loads every settings asset of the game's resources (Resources/*.json) once, so that a broken
// one stops the launch with its LoadError instead of failing later inside the game.
void LoadSettingsAssets(Engine::Application& app);

// Base of a settings asset: loaded once from the game's resources by its class name
// (assets/Resources/<ClassName>.json) and shared until the application ends.
template <class T>
class SingletonData : public Engine::Asset {
public:
    // Where the authoring tools put new settings assets.
    static constexpr const char* PathToResourcesFolder = "Assets/Resources";

    // None while the asset is missing; every access tries again. A file that fails to load throws
    // once (the game loads every settings asset at launch, see LoadSettingsAssets) and then reads
    // as missing, so that code running while the game shuts down never throws for it.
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
    static inline bool _failed = false;

private:
    static T* Load() {
        // A later launch must not see the previous launch's asset.
        [[maybe_unused]] static const bool resetRegistered = (Engine::Application::AddStaticReset([] {
                                                                  _instance = nullptr;
                                                                  _failed = false;
                                                              }),
                                                              true);
        if (_failed || !Engine::Application::HasCurrent()) return nullptr;
        Engine::AssetDatabase& assets = Engine::Application::Current().Assets();
        const std::string name = ResourceName();
        if (!assets.Exists("Resources/" + name)) return nullptr;
        try {
            _instance = assets.LoadResource<T>(name);
        } catch (...) {
            _failed = true;
            throw;
        }
        return _instance;
    }
};

}  // namespace Zub::Core
