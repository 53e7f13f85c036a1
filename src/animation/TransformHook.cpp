/*
 * Makes an object follow another transform at an offset, on chosen axes and with optional
 * smoothing. SetTarget stores the target and may measure the offset; Follow then runs from the one
 * update callback that matches _updateType. The player variant swaps in the player as its target
 * at start.
 */
#include "src/animation/TransformHook.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Mathf.h"
#include "src/ai/Unit.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/AppOf.h"

namespace Zub::Common {

void TransformHook::SetTarget(Engine::Transform* node) {
    // A null or dead node is ignored, so the earlier target and offset stay.
    if (!node || !node->IsAlive()) return;
    target = node;
    if (deattachParentOnStart) GetTransform().SetParent(nullptr, true);
    // A hook at x 5 and a target at x 2 give an offset of 3, so a target at x 4 later puts the
    // goal at 7. Without this option the authored _initialSwift is used.
    if (useInitialSwift) _initialSwift = GetTransform().Position() - node->Position();
}

// Goes through SetTarget so that an authored target is also detached from and measured; with none
// set, the object keeps its parent.
void TransformHook::Start() { SetTarget(target.Get()); }

void TransformHook::Update() {
    if (_updateType == UpdateType::Update) Follow(Zub::Utilities::AppOf(*this).DeltaTime());
}
void TransformHook::FixedUpdate() {
    if (_updateType == UpdateType::FixedUpdate) Follow(Zub::Utilities::AppOf(*this).FixedDeltaTime());
}
void TransformHook::LateUpdate() {
    if (_updateType == UpdateType::LateUpdate) Follow(Zub::Utilities::AppOf(*this).DeltaTime());
}

void TransformHook::Follow(float dt) {
    Engine::Transform* t = target.Get();
    if (!t) {
        // Only a target that existed and is gone takes the object along; none set is no order.
        if (destroyOnParentNull && target.IsDestroyed()) Engine::Destroy(&GameObject());
        return;
    }
    Engine::Transform& self = GetTransform();
    const Engine::Vector3 own = self.Position();
    const Engine::Vector3 goal = t->Position() + _initialSwift;
    // The weight works as a switch, not a blend: within 0.01 of 1 the axis follows, while 0 or 0.5
    // keeps the object's own coordinate.
    auto pick = [](float axis, float follow, float mine) {
        return std::fabs(axis - 1) <= 0.01f ? follow : mine;
    };
    const Engine::Vector3 wanted{pick(_followAxes.x, goal.x, own.x), pick(_followAxes.y, goal.y, own.y),
                                 pick(_followAxes.z, goal.z, own.z)};
    // Zero and above go through the damping, which carries _followVelocity from call to call; a
    // negative value jumps straight to the goal.
    if (followSmoothness >= 0)
        self.SetPosition(Engine::Mathf::SmoothDamp(own, wanted, _followVelocity, followSmoothness, dt));
    else
        self.SetPosition(wanted);
    // Rotation is copied whole, without smoothing or offset.
    if (hookRotation) self.SetRotation(t->Rotation());
}

}  // namespace Zub::Common

namespace Zub {

// The authored target is set up first and stays in use when there is no player.
void PlayerHook::Start() {
    TransformHook::Start();
    // Set last, so that the offset is measured from the player.
    if (Player* p = Core::CommonGameplayFacade::_player()) SetTarget(&p->GetTransform());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::Common::TransformHook, Engine::Behaviour)
    .Field("target", &Zub::Common::TransformHook::target)
    .Field("followSmoothness", &Zub::Common::TransformHook::followSmoothness)
    .Field("hookRotation", &Zub::Common::TransformHook::hookRotation)
    .Field("deattachParentOnStart", &Zub::Common::TransformHook::deattachParentOnStart)
    .Field("useInitialSwift", &Zub::Common::TransformHook::useInitialSwift)
    .Field("destroyOnParentNull", &Zub::Common::TransformHook::destroyOnParentNull)
    .Field("_isEditor", &Zub::Common::TransformHook::_isEditor)
    .Field("_followAxes", &Zub::Common::TransformHook::_followAxes)
    .Field("_updateType", &Zub::Common::TransformHook::_updateType)
    .Field("_initialSwift", &Zub::Common::TransformHook::_initialSwift);
ENGINE_REGISTER_COMPONENT(Zub::PlayerHook, Zub::Common::TransformHook);
