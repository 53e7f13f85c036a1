#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "src/utilities/Axis.h"

namespace Zub::Common {

// Keeps its object at a fixed offset from a target on chosen axes, snapping or following with a
// critically damped spring; an object whose target is destroyed goes with it.
class TransformHook : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> target;
    // Seconds of smoothing; below 0 the object snaps.
    float followSmoothness = -1;
    bool hookRotation = false;
    bool deattachParentOnStart = true;
    bool useInitialSwift = true;
    bool destroyOnParentNull = true;
    bool _isEditor = false;
    Engine::Vector3 _followAxes{1, 1, 1};
    UpdateType _updateType = UpdateType::Update;
    Engine::Vector3 _initialSwift;
    Engine::Vector3 _followVelocity;

    // A missing node is ignored.
    void SetTarget(Engine::Transform* node);
    Engine::Transform* Target() const { return target.Get(); }
    bool HasTarget() const { return target.Get() != nullptr; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Follow(float dt);
};

}  // namespace Zub::Common

namespace Zub {

// A hook on the scene's player: whatever target is configured, the player wins.
class PlayerHook : public Common::TransformHook {
public:
    void Start() override;
};

}  // namespace Zub
