/*
 * Prepares the pieces of a broken model as physics bodies, then scatters them and removes them
 * after a while. MakePieces does the preparation and stores the bodies in cachedRbs; Start
 * detaches the bodies in that list, and Explode pushes them and schedules their destruction.
 * ExplosionForceApplier is independent of this and pushes the bodies below its own object.
 */
#include "src/gameplay/SmartFractureDebris.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub {

void SmartFractureDebris::Awake() {
    // The fallback is set in Awake so that it is in place when Start calls Explode. MakePieces has
    // no fallback of its own and throws if it runs earlier with no folder set.
    if (!_debrisFolder) _debrisFolder = &GameObject();
}

void SmartFractureDebris::Start() {
    // Detached pieces can no longer be found through the folder, so from here on Explode depends
    // on cachedRbs. With an empty list nothing is detached, and the bodies Explode gathers itself
    // stay under their parents.
    if (_deattachParentForDebris)
        for (auto& rb : cachedRbs)
            if (rb) rb->GetTransform().SetParent(nullptr, true);
    if (_explodeOnStart) Explode({0, 0, 0});
}

void SmartFractureDebris::Explode(Engine::Vector3 explosiveForcePosition) {
    if (_isExploded) return;
    _isExploded = true;
    // Covers debris that was never prepared by MakePieces: the bodies are looked up in the folder
    // at the moment of the explosion.
    if (Utilities::EnumerableSugar::IsNullOrEmpty(cachedRbs)) {
        cachedRbs.clear();
        if (Engine::SceneObject* folder = _debrisFolder.Get())
            for (auto* rb : folder->GetComponentsInChildren<Engine::Rigidbody>()) cachedRbs.emplace_back(rb);
    }
    for (auto& rb : cachedRbs) {
        if (!rb) continue;
        // The default of -1 means no blast; the pieces are still given a lifetime below and
        // destroyed.
        if (_explosionForce > 0)
            rb->AddExplosionForce(_explosionForce, explosiveForcePosition, _explosionForceRadius,
                                  _upwardsModifier);
        // Each body draws its own lifetime, so with the default range (2, 3) the pieces vanish one
        // by one between two and three seconds after the call, not all together.
        Engine::Destroy(&rb->GameObject(), Utilities::DMath::RandomFloat(_debrisLifetime));
    }
}

// Can be run again on the same folder: existing bodies are reused, a piece's old collider is
// replaced and the list of bodies is rebuilt.
void SmartFractureDebris::MakePieces() {
    Engine::SceneObject* folder = _debrisFolder.Get();
    if (!folder) throw std::invalid_argument(kAttachFolder);
    std::vector<Engine::Transform*> pieces = folder->GetTransform().Children();
    for (Engine::Transform* t : pieces) {
        Engine::SceneObject& piece = t->GameObject();
        auto* rb = piece.GetComponent<Engine::Rigidbody>();
        if (!rb) rb = piece.AddComponent<Engine::Rigidbody>();
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
        // The factor is set as the mass itself, so 2.5 gives every piece a mass of 2.5 whatever
        // its size. Zero or less keeps the mass the body already has.
        if (_debrisMassFactor > 0) rb->SetMass(_debrisMassFactor);
        // Stripping depends on the piece's own collider: if it has one, the colliders of its
        // children go as well; if not, those further down stay. Removal is immediate so that the
        // old shape is gone before the new one is added.
        if (piece.GetComponent<Engine::Collider>())
            for (auto* c : piece.GetComponentsInChildren<Engine::Collider>(true)) {
                try {
                    Engine::DestroyImmediate(c);
                } catch (const std::exception&) {
                    // A collider that will not go stays; the new one is added regardless.
                }
            }
        auto* renderer = piece.GetComponent<Engine::MeshRenderer>();
        switch (_colliderType) {
            case ColliderType::Box:
                piece.AddComponent<Engine::BoxCollider>()->SetSize(Engine::Vector3{1, 1, 1} *
                                                                   _colliderScaleFactor);
                break;
            case ColliderType::Sphere:
                // The factor is a radius here but an edge length for the box: 1 gives a sphere two
                // units across and a box one unit across.
                piece.AddComponent<Engine::SphereCollider>()->SetRadius(_colliderScaleFactor);
                break;
            default: {
                auto* mesh = piece.AddComponent<Engine::MeshCollider>();
                std::vector<Engine::Vector3> points;
                // The collider takes the vertices of the shape the piece draws, or of a box when
                // it has no renderer. _colliderScaleFactor plays no part in this case.
                const auto& data = Engine::Primitive(renderer ? renderer->mesh : Engine::PrimitiveType::Box);
                points.reserve(data.vertices.size());
                for (const auto& v : data.vertices) points.push_back(v.position);
                mesh->SetVertices(std::move(points));
                mesh->SetConvex(true);
                break;
            }
        }
        if (renderer) {
            renderer->castShadows = false;
            renderer->receiveShadows = false;
            if (_debrisMaterial) renderer->color = _debrisMaterial->color;
        }
    }
    cachedRbs.clear();
    // Searches the whole hierarchy, so bodies deeper than the direct children are cached too and
    // get their own push and lifetime.
    for (auto* rb : folder->GetComponentsInChildren<Engine::Rigidbody>()) cachedRbs.emplace_back(rb);
}

void ExplosionForceApplier::OnEnable() {
    if (!_origin) _origin = &GetTransform();
    const Engine::Vector3 centre = _origin->Position();
    // All bodies share one centre, but force and radius are drawn anew for each, so bodies at
    // equal distance can still fly off differently.
    for (auto* rb : ChildrenGets<Engine::Rigidbody>())
        rb->AddExplosionForce(Utilities::DMath::RandomFloat(_force), centre,
                              Utilities::DMath::RandomFloat(_radius), _upwardsModifier);
}

ENGINE_REGISTER_ENUM(SmartFractureDebris::ColliderType, {"Box", SmartFractureDebris::ColliderType::Box},
                     {"Sphere", SmartFractureDebris::ColliderType::Sphere},
                     {"Mesh", SmartFractureDebris::ColliderType::Mesh});

ENGINE_REGISTER_COMPONENT(SmartFractureDebris, Core::SmartScript)
    .Field("_debrisFolder", &SmartFractureDebris::_debrisFolder)
    .Field("_debrisMaterial", &SmartFractureDebris::_debrisMaterial)
    .Field("_deattachParentForDebris", &SmartFractureDebris::_deattachParentForDebris)
    .Field("cachedRbs", &SmartFractureDebris::cachedRbs)
    .Field("_explosionForce", &SmartFractureDebris::_explosionForce)
    .Field("_explosionForceRadius", &SmartFractureDebris::_explosionForceRadius)
    .Field("_upwardsModifier", &SmartFractureDebris::_upwardsModifier)
    .Field("_explodeOnStart", &SmartFractureDebris::_explodeOnStart)
    .Field("_colliderType", &SmartFractureDebris::_colliderType)
    .Field("_colliderScaleFactor", &SmartFractureDebris::_colliderScaleFactor)
    .Field("_debrisMassFactor", &SmartFractureDebris::_debrisMassFactor)
    .Field("_debrisLifetime", &SmartFractureDebris::_debrisLifetime)
    .Field("_scale0AnimationDuration", &SmartFractureDebris::_scale0AnimationDuration)
    .Operation("MakePieces", &SmartFractureDebris::MakePieces);

ENGINE_REGISTER_COMPONENT(ExplosionForceApplier, Core::SmartScript)
    .Field("_force", &ExplosionForceApplier::_force)
    .Field("_radius", &ExplosionForceApplier::_radius)
    .Field("_upwardsModifier", &ExplosionForceApplier::_upwardsModifier)
    .Field("_origin", &ExplosionForceApplier::_origin)
    .Field("_showGizmoo", &ExplosionForceApplier::_showGizmoo);

}  // namespace Zub
