/*
 * Switches a character from animation to loose physics and offers bulk edits of its bodies and
 * colliders. PushAway starts a routine that releases the bodies, disables the animator, waits,
 * applies the force and may start a colour fade. The release and the bulk setters work on _rbs and
 * _colliders, so Fetch or scene data has to fill these first; with empty lists they do nothing.
 * FixProjection and Delete search the hierarchy afresh instead.
 */
#include "src/gameplay/RagdollOperations.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/DMath.h"

namespace Zub {

void RagdollOperations::Start() { GetTransform().SetPosition(GetTransform().Position() + _initialOffset); }

void RagdollOperations::PushAway(Engine::Transform* from) {
    // Ending the routine with the object keeps the code after the wait from touching a destroyed
    // ragdoll.
    Engine::StartRoutine(*this, PushAwayRoutine(from), Engine::RoutineStop::OnDestroy);
}

// A failure anywhere in here (no animator, no source) ends the routine and goes to the routine
// library's error report; the caller carries on.
Engine::Routine RagdollOperations::PushAwayRoutine(Engine::Ref<Engine::Transform> from) {
    // A configured renderer skips both lookups, so the animator must then be configured as well.
    // The renderer search starts at the parent, which also covers a mesh that is a sibling of the
    // ragdoll.
    if (!_renderer) {
        Engine::SceneObject* holder = GameObject().ParentObject();
        if (!holder) holder = &GameObject();
        _renderer = holder->GetComponentInChildren<Engine::MeshRenderer>();
        _animator = GameObject().GetComponentInParent<Engine::Animator>();
    }
    for (auto& rb : _rbs)
        if (rb) rb->SetIsKinematic(false);
    if (!_animator)
        throw std::logic_error("RagdollOperations on " + GameObject().Name() +
                               " has no animator to switch off");
    // An enabled animator would keep posing the bones against the physics.
    _animator->SetEnabled(false);
    if (!from)
        throw std::invalid_argument("RagdollOperations on " + GameObject().Name() +
                                    " pushed away from nothing");
    // Taken before the wait, so the push keeps this direction even if the source moves or is
    // destroyed meanwhile.
    const Engine::Vector3 direction = GetTransform().Position() - from->Position();

    co_await Utilities::GameplaySugar::Seconds(_pushAwayForceDelay);

    const float length = direction.Magnitude();
    // Too short a distance gives no usable direction, so the push becomes zero instead of a
    // division by almost nothing. Otherwise (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); a
    // drawn strength of 10 then pushes with (6, 0, 8).
    const Engine::Vector3 dir = length < 0.00001f ? Engine::Vector3{} : direction / length;
    if (!_pushOnly) {
        for (auto& rb : _rbs)
            if (rb) rb->AddForce(dir * Utilities::DMath::RandomFloat(pullAwayForce), _forceMode);
    } else {
        _pushOnly->AddForce(dir * Utilities::DMath::RandomFloat(pullAwayForce), _forceMode);
    }
    // The fade starts right after the push and the routine does not wait for it; a duration of 0
    // or less leaves the colour alone.
    if (_fadeAwayDuration > 0 && _renderer) {
        Engine::MeshRenderer* r = _renderer.Get();
        Engine::Tweens::Color([r] { return r->color; }, [r](Engine::Color c) { r->color = c; },
                              _fadeAwayColor, _fadeAwayDuration)
            .SetTarget(static_cast<const Engine::Object*>(r));
    }
}

void RagdollOperations::Fetch() {
    _rbs.clear();
    _colliders.clear();
    for (auto* rb : GameObject().GetComponentsInChildren<Engine::Rigidbody>()) _rbs.emplace_back(rb);
    for (auto* c : GameObject().GetComponentsInChildren<Engine::Collider>()) _colliders.emplace_back(c);
    // Joint set-up is part of every Fetch, so projection settings made by hand are overwritten.
    FixProjection();
}

void RagdollOperations::FixProjection() {
    for (auto* joint : GameObject().GetComponentsInChildren<Engine::ConfigurableJoint>()) {
        joint->SetEnablePreprocessing(true);
        // Projection pulls joined bodies back together when a hard knock separates them further
        // than the solver can correct.
        joint->SetProjectionMode(Engine::JointProjectionMode::PositionAndRotation);
    }
}

// Multiplies the current mass, so repeated calls compound: with factor 2 a body of 3 becomes 6,
// then 12.
void RagdollOperations::UpdateMass() {
    for (auto& rb : _rbs)
        if (rb) rb->SetMass(rb->Mass() * _massFactor);
}

// Flips each body by itself, so a mixed set stays mixed; IsKinematic(bool) makes it uniform.
void RagdollOperations::ToggleKinematic() {
    for (auto& rb : _rbs)
        if (rb) rb->SetIsKinematic(!rb->IsKinematic());
}

void RagdollOperations::IsKinematic(bool s) {
    for (auto& rb : _rbs)
        if (rb) rb->SetIsKinematic(s);
}

void RagdollOperations::ToggleGravity() {
    for (auto& rb : _rbs)
        if (rb) rb->SetUseGravity(!rb->UseGravity());
}

void RagdollOperations::UseGravity(bool s) {
    for (auto& rb : _rbs)
        if (rb) rb->SetUseGravity(s);
}

void RagdollOperations::ToggleColliders() {
    for (auto& c : _colliders)
        if (c) c->SetIsTrigger(!c->IsTrigger());
}

void RagdollOperations::IsTrigger(bool s) {
    for (auto& c : _colliders)
        if (c) c->SetIsTrigger(s);
}

// Only objects that carry a listed collider change layer; bones without one keep theirs.
void RagdollOperations::ChangeLayer(int mask) {
    const int layer = Utilities::GameplaySugar::ToLayer(mask);
    for (auto& c : _colliders)
        if (c) c->GameObject().SetLayer(layer);
}

void RagdollOperations::Delete() {
    // Joints first: they hold on to the bodies they join.
    for (auto* j : GameObject().GetComponentsInChildren<Engine::ConfigurableJoint>(true))
        Engine::DestroyImmediate(j);
    for (auto* c : GameObject().GetComponentsInChildren<Engine::Collider>(true)) Engine::DestroyImmediate(c);
    for (auto* rb : GameObject().GetComponentsInChildren<Engine::Rigidbody>(true))
        Engine::DestroyImmediate(rb);
    _rbs.clear();
    _colliders.clear();
}

ENGINE_REGISTER_COMPONENT(RagdollOperations, Core::SmartScript)
    .Field("pullAwayForce", &RagdollOperations::pullAwayForce)
    .Field("_initialOffset", &RagdollOperations::_initialOffset)
    .Field("_forceMode", &RagdollOperations::_forceMode)
    .Field("_pushOnly", &RagdollOperations::_pushOnly)
    .Field("_pushAwayForceDelay", &RagdollOperations::_pushAwayForceDelay)
    .Field("_fadeAwayDuration", &RagdollOperations::_fadeAwayDuration)
    .Field("_fadeAwayColor", &RagdollOperations::_fadeAwayColor)
    .Field("_renderer", &RagdollOperations::_renderer)
    .Field("_animator", &RagdollOperations::_animator)
    .Field("_massFactor", &RagdollOperations::_massFactor)
    .Field("_rbs", &RagdollOperations::_rbs)
    .Field("_colliders", &RagdollOperations::_colliders)
    .Operation("FixProjection", &RagdollOperations::FixProjection)
    .Operation("UpdateMass", &RagdollOperations::UpdateMass)
    .Operation("ToggleKinematic", &RagdollOperations::ToggleKinematic)
    .Operation("IsKinematic", &RagdollOperations::IsKinematic)
    .Operation("ToggleGravity", &RagdollOperations::ToggleGravity)
    .Operation("UseGravity", &RagdollOperations::UseGravity)
    .Operation("ToggleColliders", &RagdollOperations::ToggleColliders)
    .Operation("IsTrigger", &RagdollOperations::IsTrigger)
    .Operation("ChangeLayer", &RagdollOperations::ChangeLayer)
    .Operation("Fetch", &RagdollOperations::Fetch)
    .Operation("Delete", &RagdollOperations::Delete);

}  // namespace Zub
