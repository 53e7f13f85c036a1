/*
 * Copies the target's world pose each frame, position and rotation each under its own switch;
 * without a target the object stays where it is.
 */
#include "src/control/FollowPosAndRot.h"

#include "engine/data/Register.h"

void FollowPosAndRot::Update() {
    const Engine::Transform* target = targetToFollow.Get();
    if (!target) return;
    if (followPos) GetTransform().SetPosition(target->Position());
    if (followRot) GetTransform().SetRotation(target->Rotation());
}

ENGINE_REGISTER_COMPONENT(FollowPosAndRot, Engine::Behaviour)
    .Field("targetToFollow", &FollowPosAndRot::targetToFollow)
    .Field("followPos", &FollowPosAndRot::followPos)
    .Field("followRot", &FollowPosAndRot::followRot);
