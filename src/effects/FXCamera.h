#pragma once
#include <unordered_map>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Routine.h"
#include "src/core/SmartScript.h"

namespace Zub {

// One kind of interface effect and how long it stays on after it starts.
class FXRenderTextureType : public Engine::Asset {
public:
    float lifetime = 1;
};

// An interface raw image that shows an effect camera's texture for one kind.
class FXRenderTexture : public Core::SmartScript {
public:
    Engine::Ref<FXRenderTextureType> type;
    void SetRenderTexture(Engine::RenderTexture* texture);
};

// A particle effect under an effect camera, for one kind; it plays when its object is switched on.
class FXRenderTextureParticle : public Core::SmartScript {
public:
    Engine::Ref<FXRenderTextureType> type;
};

// An effect camera: it sees only its effects and draws them into its render texture, which the
// interface shows through one image per kind.
class FXCamera : public Core::SmartScript {
public:
    std::vector<Engine::Ref<FXRenderTexture>> _textures;
    std::vector<Engine::Ref<FXRenderTextureParticle>> _particles;
    std::vector<Engine::Ref<FXRenderTextureType>> _supportedTypes;
    std::unordered_map<const FXRenderTextureType*, double> _lastTimeUsages;

    void Start() override;
    void PlayFX(FXRenderTextureType* type);
    void PlayRandom();
    bool HasType(const FXRenderTextureType* type) const;

private:
    Engine::Routine PlayRoutine(Engine::Ref<FXRenderTextureType> type);
};

// Sends an effect to the first effect camera that has its kind.
class FXCameraHub : public Core::SmartScript {
public:
    std::vector<Engine::Ref<FXCamera>> _cameras;

    void OnEnable() override;
    void PlayFX(FXRenderTextureType* type);
};

// Tags the scene's main camera for the facade.
class MainCameraMark : public Engine::Behaviour {};
// Tags the player's camera; nothing reads it yet.
class PlayerCameraMark : public Engine::Behaviour {};

}  // namespace Zub
