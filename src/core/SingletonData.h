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
    // as missing, so that code running while the game shuts down never throws for it. What was
    // loaded belongs to the running application: the next one loads its own.
    static T* Instance() {
        Engine::Application* app = Engine::Application::TryCurrent();
        if (!app) return nullptr;
        Loaded& loaded = app->Local<Loaded>();
        if (T* t = loaded.asset.Get()) return t;
        return Load(*app, loaded);
    }

    static std::string ResourceName() { return Engine::ShortTypeName(Engine::TypeDisplayName(typeid(T))); }

private:
    struct Loaded {
        Engine::Ref<T> asset;
        bool failed = false;
    };

    static T* Load(Engine::Application& app, Loaded& loaded) {
        if (loaded.failed) return nullptr;
        Engine::AssetDatabase& assets = app.Assets();
        const std::string name = ResourceName();
        if (!assets.Exists("Resources/" + name)) return nullptr;
        try {
            loaded.asset = assets.LoadResource<T>(name);
        } catch (...) {
            loaded.failed = true;
            throw;
        }
        return loaded.asset.Get();
    }
};

}  // namespace Zub::Core
