#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

// Copies another object's world position and/or rotation every frame.
class FollowPosAndRot : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> targetToFollow;
    bool followPos = false;
    bool followRot = false;

    void Update() override;
};
