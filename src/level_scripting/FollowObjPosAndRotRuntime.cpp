/*
 * Moves one object towards another every frame, axis by axis, with no state kept between frames
 * but the follower's own transform.
 */
#include "src/level_scripting/FollowObjPosAndRotRuntime.h"

#include "engine/data/Register.h"
#include "src/level_scripting/ScriptingSupport.h"

void FollowObjPosAndRotRuntime::Update() {
    Engine::SceneObject* follower = followerObj.Get();
    Engine::SceneObject* target = targetToFollow.Get();
    if (!follower || !target) return;
    Engine::Transform& f = follower->GetTransform();
    const Engine::Transform& t = target->GetTransform();
    // The fraction applies to the gap left in this frame, and no time step enters: at 0.25, going
    // from 10 to 20 gives 12.5, then 14.375 if the target stays put. Clamping keeps the result
    // from passing the target.
    auto toward = [](float a, float b, float k) { return a + (b - a) * Scripting::Clamp01(k); };
    const Engine::Vector3 p = f.Position(), q = t.Position();
    f.SetPosition({toward(p.x, q.x, posX), toward(p.y, q.y, posY), toward(p.z, q.z, posZ)});
    // With this off the follower's rotation isn't written at all, whereas fractions of 0 write its
    // own angles back.
    if (followRot) {
        const Engine::Vector3 a = f.EulerAngles(), b = t.EulerAngles();
        f.SetEulerAngles({toward(a.x, b.x, rotX), toward(a.y, b.y, rotY), toward(a.z, b.z, rotZ)});
    }
}

ENGINE_REGISTER_COMPONENT(FollowObjPosAndRotRuntime, Engine::Behaviour)
    .Field("followerObj", &FollowObjPosAndRotRuntime::followerObj)
    .Field("targetToFollow", &FollowObjPosAndRotRuntime::targetToFollow)
    .Field("posX", &FollowObjPosAndRotRuntime::posX)
    .Field("posY", &FollowObjPosAndRotRuntime::posY)
    .Field("posZ", &FollowObjPosAndRotRuntime::posZ)
    .Field("followRot", &FollowObjPosAndRotRuntime::followRot)
    .Field("rotX", &FollowObjPosAndRotRuntime::rotX)
    .Field("rotY", &FollowObjPosAndRotRuntime::rotY)
    .Field("rotZ", &FollowObjPosAndRotRuntime::rotZ);
