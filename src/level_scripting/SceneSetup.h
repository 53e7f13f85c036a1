#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"
#include "src/core/SceneInstance.h"

// The countdown text of an older prototype; the last one created is `instance`.
class UiManageMain : public Engine::Behaviour {
public:
    static inline Zub::Core::SceneInstance<UiManageMain> instance;
    Engine::Ref<Engine::Text> countdownText;

    void Awake() override { instance = this; }
    void Start() override;
    void EnableCountdownText();
    void DisableCountdownText();
    void SetCoundownTextTo(float f);
};

// Lets shaders read the scene depth of its object's camera.
class DepthTexture : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Camera> cam;
    void Start() override;
};

// Flies straight ahead for two seconds, then goes.
class BulletMover : public Engine::Behaviour {
public:
    float speed = 1;
    void Start() override;
    void Update() override;
};

namespace Utilities {

// Tween settings records: plain data that starts a tween on the transform it is given.
struct AnimationSettingsBase {
    virtual ~AnimationSettingsBase() = default;
    virtual Engine::TweenHandle Play(Engine::Transform& target) const = 0;
};

struct Move : AnimationSettingsBase {
    Engine::Vector3 to;
    float duration = 1;
    Engine::Ease ease = Engine::Ease::Linear;
    bool isRelative = true;
    Engine::TweenHandle Play(Engine::Transform& target) const override;
};

struct Scale : AnimationSettingsBase {
    float to = 1;
    float duration = 1;
    Engine::Ease ease = Engine::Ease::Linear;
    bool isRelative = false;
    Engine::TweenHandle Play(Engine::Transform& target) const override;
};

struct Rotation : AnimationSettingsBase {
    Engine::Vector3 to;
    float duration = 1;
    Engine::Ease ease = Engine::Ease::Linear;
    bool isRelative = false;
    bool isLocal = false;
    Engine::TweenHandle Play(Engine::Transform& target) const override;
};

}  // namespace Utilities
