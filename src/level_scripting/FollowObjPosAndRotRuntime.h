#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

// Each frame draws a follower's world position (and, when asked, its rotation angles) towards a
// target by a fraction per axis: 1 copies the axis at once, 0 leaves it.
class FollowObjPosAndRotRuntime : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> followerObj;
    Engine::Ref<Engine::SceneObject> targetToFollow;
    float posX = 0, posY = 0, posZ = 0;
    bool followRot = false;
    float rotX = 0, rotY = 0, rotZ = 0;

    void Update() override;
};
