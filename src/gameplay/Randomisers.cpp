/*
 * Varies objects at random when they start: impulses, rotation, scale, position, the visible child
 * or the mesh colour. Apart from the scale, the appliers in Zub::Gameplay draw a point within a
 * box and multiply it by an axes vector, so a zero component leaves that axis untouched.
 * RandomMaterialApplier is the one that can act again later, from Update.
 */
#include "src/gameplay/Randomisers.h"

#include <span>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub::Gameplay {

using Utilities::DMath;

void RandomForcesApplier::Start() {
    auto* rb = GetComponent<Engine::Rigidbody>();
    // The body is required, so its absence is an error, whereas RandomMaterialApplier simply skips
    // a missing renderer.
    if (!rb) throw std::logic_error("RandomForcesApplier on " + GameObject().Name() + " has no Rigidbody");
    rb->AddForce(DMath::Multiply(DMath::RandomPointInsideBox(_forceRange), _forceAxes),
                 Engine::ForceMode::Impulse);
    // Drawn separately from the push above, so the spin does not depend on the direction of
    // flight.
    rb->AddTorque(DMath::Multiply(DMath::RandomPointInsideBox(_torqueRange), __torqueAxes),
                  Engine::ForceMode::Impulse);
}

void RandomRotationApplier::Start() {
    GetTransform().Rotate(DMath::Multiply(DMath::RandomPointInsideBox(_amplitude), _axes),
                          Engine::Space::Self);
}

void RandomScaleApplier::Start() {
    // With a drawn factor of 1.5, a scale of (2, 1, 1) becomes (3, 1.5, 1.5) when relative,
    // keeping its proportions, and (1.5, 1.5, 1.5) when not.
    const Engine::Vector3 base = _isRelative ? GetTransform().LocalScale() : Engine::Vector3{1, 1, 1};
    GetTransform().SetLocalScale(base * DMath::RandomFloat(_scaleRange));
}

void RandomSwiftApplier::Start() {
    // The offset is added to the placed position: amplitude 2 with axes (1, 0, 1) shifts x and z
    // by up to 2 either way and leaves y alone.
    GetTransform().SetPosition(GetTransform().Position() +
                               DMath::Multiply(DMath::RandomPointInsideBox(_amplitude), _axes));
}

ENGINE_REGISTER_COMPONENT(RandomForcesApplier, Engine::Behaviour)
    .Field("_forceRange", &RandomForcesApplier::_forceRange)
    .Field("_forceAxes", &RandomForcesApplier::_forceAxes)
    .Field("_torqueRange", &RandomForcesApplier::_torqueRange)
    .Field("__torqueAxes", &RandomForcesApplier::__torqueAxes);
ENGINE_REGISTER_COMPONENT(RandomRotationApplier, Engine::Behaviour)
    .Field("_amplitude", &RandomRotationApplier::_amplitude)
    .Field("_axes", &RandomRotationApplier::_axes);
ENGINE_REGISTER_COMPONENT(RandomScaleApplier, Engine::Behaviour)
    .Field("_scaleRange", &RandomScaleApplier::_scaleRange)
    .Field("_isRelative", &RandomScaleApplier::_isRelative);
ENGINE_REGISTER_COMPONENT(RandomSwiftApplier, Engine::Behaviour)
    .Field("_amplitude", &RandomSwiftApplier::_amplitude)
    .Field("_axes", &RandomSwiftApplier::_axes);

}  // namespace Zub::Gameplay

namespace Zub {

void RandomChildrenSwitcher::Start() {
    std::vector<Engine::SceneObject*> children;
    for (Engine::Transform* t : GetTransform().Children()) {
        // Switching every child off first means that just the chosen one ends up active, however
        // many were active in the scene.
        t->GameObject().SetActive(false);
        children.push_back(&t->GameObject());
    }
    Engine::SceneObject* chosen = Utilities::EnumerableSugar::GetRandomElement(children);
    chosen->SetActive(true);
    _activeChild = chosen;
}

void RandomMaterialApplier::Start() { Apply(); }

void RandomMaterialApplier::Update() {
    if (Zub::Utilities::AppOf(*this).GetInput().GetKeyDown(Engine::KeyCode::F)) Apply();
}

void RandomMaterialApplier::Apply() {
    // The materials are an array: an empty one fails with the array's text.
    Engine::Material* material = Utilities::EnumerableSugar::GetRandomElement(std::span(_materials)).Get();
    // Recorded before the checks, so Applied() reports the pick even when there is no renderer to
    // colour. An empty list entry can be picked too: Applied() is then null and the mesh keeps its
    // colour.
    _applied = material;
    if (auto* renderer = Get<Engine::MeshRenderer>(); renderer && material) renderer->color = material->color;
}

ENGINE_REGISTER_COMPONENT(RandomChildrenSwitcher, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(RandomMaterialApplier, Core::SmartScript)
    .Field("_materials", &RandomMaterialApplier::_materials);

}  // namespace Zub
