/*
 * Static front for the physics world of the current application: calls are forwarded to
 * PhysicsWorld and no state is kept here. The list-returning and the NonAlloc queries share one
 * world method, which takes both a buffer with its capacity and a vector pointer; the caller fills
 * in one and passes null for the other.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// Looked up again on each call rather than cached, so queries follow whichever application is
// current.
PhysicsWorld& World() { return Application::Current().Get<PhysicsWorld>(); }
}  // namespace

Vector3 Physics::Gravity() { return World().Gravity(); }
void Physics::SetGravity(Vector3 gravity) { World().SetGravity(gravity); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
bool Physics::QueriesHitTriggers() { return World().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    // The null stands for the hit record, since this overload only reports whether something was
    // struck.
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    // No buffer and a capacity of 0 here: the results go to the vector, whose size is not capped
    // by the caller.
    World().RaycastMany(origin, direction, maxDistance, layerMask, q, nullptr, 0, &hits);
    return hits;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // A missing or empty buffer means nothing can be stored, so the answer is 0 without asking the
    // world.
    if (!results || capacity <= 0) return 0;
    return World().RaycastMany(origin, direction, maxDistance, layerMask, q, results, capacity, nullptr);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> found;
    World().OverlapSphere(center, radius, layerMask, q, nullptr, 0, &found);
    return found;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                   int layerMask, QueryTriggerInteraction q) {
    if (!results || capacity <= 0) return 0;
    return World().OverlapSphere(center, radius, layerMask, q, results, capacity, nullptr);
}

// Asks for room for a single collider, so the search can stop at the first one found; which one it
// is does not matter.
bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    Collider* any = nullptr;
    return World().OverlapSphere(center, radius, layerMask, q, &any, 1, nullptr) > 0;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> found;
    World().OverlapBox(center, halfExtents, orientation, layerMask, q, nullptr, 0, &found);
    return found;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction q) {
    if (!results || capacity <= 0) return 0;
    // The orientation moves ahead of the mask and buffer here, unlike in the public signature,
    // where it follows the capacity so that it can have a default.
    return World().OverlapBox(center, halfExtents, orientation, layerMask, q, results, capacity, nullptr);
}

}  // namespace Engine
