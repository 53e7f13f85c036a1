/*
 * Checks each frame whether a target is inside a view cone and reports it through an event list, a
 * flag and the cone image's colour. The angle and range tests come first and WallBetween settles
 * what they let through. Detection and the cone's picture are switched separately:
 * disableDetection stops the check, while coneObj is merely shown or hidden. A second, small
 * component is registered here too; it holds a guilt flag and fires its punishment list on
 * request.
 */
#include "src/level_scripting/ViewConeTolvar.h"

#include <cmath>

#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"

void ViewConeTolvar::DetectTargetObjInRangeOrNot() {
    // Leaves targetObjInRange and the image colour as the last check set them.
    if (disableDetection) return;
    Engine::SceneObject* target = targetObj.Get();
    bool seen = false;
    if (target) {
        const Engine::Transform& cone = GetTransform();
        const Engine::Vector3 p = target->GetTransform().Position();
        const Engine::Vector3 local = cone.InverseTransformPoint(p);
        // Measured in the cone's own space with height left out: a target at local (1, 0, 1) is at
        // 45 degrees, one at (-1, 0, 1) at -45.
        angleCalculated = std::atan2(local.x, local.z) * Engine::Mathf::Rad2Deg;
        const float ground = Engine::Vector3::Distance(cone.Position(), {p.x, 0, p.z});
        // An angle of 60 accepts -30 to 30, limits included. The wall test stands last so that
        // rays are cast only for a target already within angle and range.
        seen = std::fabs(angleCalculated) <= angle / 2 && ground <= range &&
               !WallBetween(cone.Position(), *target);
    }
    if (seen) {
        // The handlers run before the flag is set, so on the first frame of a sighting they still
        // read targetObjInRange as false.
        eventToFireAtFinding.Invoke();
        targetObjInRange = true;
        Paint(colorAlert);
    } else {
        Paint(colorIdle);
        targetObjInRange = false;
    }
}

// A sneaking target hides behind walls: the first solid thing on the line of sight decides,
// ignoring the guard's own body (the cone and the objects it hangs from).
bool ViewConeTolvar::WallBetween(Engine::Vector3 from, const Engine::SceneObject& target) const {
    if (wallLayers == 0) return false;
    const Engine::Vector3 to = target.GetTransform().Position();
    const Engine::Vector3 d = to - from;
    const float length = d.Magnitude();
    // Guards the division by length below; a target at the cone's own position counts as
    // unobstructed.
    if (length < 1e-5f) return false;
    for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(
             from, d / length, length, wallLayers, Engine::QueryTriggerInteraction::Ignore)) {
        const Engine::Transform* t = hit.collider ? &hit.collider->GetTransform() : hit.transform;
        if (!t) continue;
        // The ray runs right up to the target's position and can strike the target's own
        // colliders, which must not count as a wall.
        if (t == &target.GetTransform() || t->IsChildOf(target.GetTransform())) return false;
        if (GetTransform().IsChildOf(*t)) continue;
        return true;
    }
    return false;
}

void ViewConeTolvar::Paint(const Engine::Color& c) {
    if (Engine::Image* image = coneImage.Get()) image->color = c;
}

void ViewConeTolvar::DisableViewConeDetection() {
    disableDetection = true;
    DisableConeVisual();
}

void ViewConeTolvar::DisableConeVisual() {
    if (Engine::SceneObject* cone = coneObj.Get()) cone->SetActive(false);
}

// Restores only the picture. After DisableViewConeDetection the cone shows in its idle colour but
// detects nothing while disableDetection stays set.
void ViewConeTolvar::EnableConeVisual() {
    if (Engine::SceneObject* cone = coneObj.Get()) cone->SetActive(true);
    Paint(colorIdle);
}

ENGINE_REGISTER_COMPONENT(ViewConeTolvar, Engine::Behaviour)
    .Field("targetObj", &ViewConeTolvar::targetObj)
    .Field("angle", &ViewConeTolvar::angle)
    .Field("range", &ViewConeTolvar::range)
    .Field("targetObjInRange", &ViewConeTolvar::targetObjInRange)
    .Field("disableDetection", &ViewConeTolvar::disableDetection)
    .Field("coneObj", &ViewConeTolvar::coneObj)
    .Field("colorIdle", &ViewConeTolvar::colorIdle)
    .Field("colorAlert", &ViewConeTolvar::colorAlert)
    .Field("coneImage", &ViewConeTolvar::coneImage)
    .Field("eventToFireAtFinding", &ViewConeTolvar::eventToFireAtFinding)
    .Field("wallLayers", &ViewConeTolvar::wallLayers)
    .Operation("DetectTargetObjInRangeOrNot", &ViewConeTolvar::DetectTargetObjInRangeOrNot)
    .Operation("DisableViewConeDetection", &ViewConeTolvar::DisableViewConeDetection)
    .Operation("DisableConeVisual", &ViewConeTolvar::DisableConeVisual)
    .Operation("EnableConeVisual", &ViewConeTolvar::EnableConeVisual);

// CheckBabyGuiltyOrNot keeps no record of earlier punishments, so when it is wired to a cone's
// finding list a guilty target is punished on every frame it is seen.
ENGINE_REGISTER_COMPONENT(ViewConeTargetObjGuilty, Engine::Behaviour)
    .Field("targetObj", &ViewConeTargetObjGuilty::targetObj)
    .Field("guilty", &ViewConeTargetObjGuilty::guilty)
    .Field("punishmentEvent", &ViewConeTargetObjGuilty::punishmentEvent)
    .Operation("MakeBabyGuilty", &ViewConeTargetObjGuilty::MakeBabyGuilty)
    .Operation("MakeBabyNotGuilty", &ViewConeTargetObjGuilty::MakeBabyNotGuilty)
    .Operation("CheckBabyGuiltyOrNot", &ViewConeTargetObjGuilty::CheckBabyGuiltyOrNot);
