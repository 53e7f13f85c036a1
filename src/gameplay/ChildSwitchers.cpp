/*
 * Three ways to act on part of an object's children: switch on a number of them, free a number of
 * bodies, or show one picked by a factor. The first two act when called, while the last runs each
 * frame on a list taken at Start. Counts and indices are clamped, so out-of-range input picks the
 * nearest valid choice.
 */
#include "src/gameplay/ChildSwitchers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub {

void NumericSiblingActivator::SetActiveChildrenCount(int n) {
    std::vector<Engine::Transform*> children = GetTransform().Children();
    // Children that end up on are switched off first as well, so whatever they do on being enabled
    // runs again.
    for (Engine::Transform* c : children) c->GameObject().SetActive(false);
    const int count = static_cast<int>(children.size());
    n = std::clamp(n, 0, count);
    for (int i = 0; i < n; ++i) {
        // With five children and n = 2, this takes indices 0 and 1 from the top, or 4 and 3 from
        // the bottom.
        Engine::Transform* c = _isFromTopToBottom ? children[i] : children[count - 1 - i];
        c->GameObject().SetActive(true);
    }
}

void ChildNumericRigidbodyHandler::Awake() {
    // Holds the listed bodies still until they are freed. Bodies collected later did not pass
    // through here and keep their own setting until then.
    for (auto& body : _children)
        if (Engine::Rigidbody* rb = body.Get()) rb->SetIsKinematic(true);
}

void ChildNumericRigidbodyHandler::SetNonKinematicCount(
    int n, const std::function<void(Engine::Rigidbody&)>& action) {
    // Destroyed bodies are left out, so n counts live ones only.
    std::vector<Engine::Rigidbody*> bodies;
    for (auto& body : _children)
        if (Engine::Rigidbody* rb = body.Get()) bodies.push_back(rb);
    // A new collection is made only when no live body is left in the list; one survivor is enough
    // to keep it.
    if (Utilities::EnumerableSugar::IsNullOrEmpty(bodies)) {
        _children.clear();
        bodies = ChildrenGets<Engine::Rigidbody>();
        for (Engine::Rigidbody* rb : bodies) _children.emplace_back(rb);
    }
    const int count = static_cast<int>(bodies.size());
    n = std::clamp(n, 0, count);
    for (int i = 0; i < n; ++i) {
        // With four bodies and n = 2, the flag frees indices 3 and 2; without it, 0 and 1.
        // Counting begins at the same end on each call, so 2 followed by 3 frees one more body but
        // runs `action` on the first two again.
        Engine::Rigidbody* rb = _isFromTop ? bodies[count - 1 - i] : bodies[i];
        if (action) action(*rb);
        rb->SetIsKinematic(false);
    }
}

void FactorObjectSwitcher::Start() {
    _children.clear();
    for (Engine::Transform* c : GetTransform().Children()) _children.emplace_back(c);
}

void FactorObjectSwitcher::Update() {
    const int k = static_cast<int>(_children.size());
    // Also keeps the clamp below valid, since its upper bound would be -1 with no children.
    if (k == 0) return;
    // With four children, 0.24 gives 0 and 0.5 gives 2; a factor of 1 gives 4, which the clamp
    // brings back to the last index, 3.
    const int index = std::clamp(static_cast<int>(std::floor(factor * static_cast<float>(k))), 0, k - 1);
    // A destroyed child keeps its place in the list, so the shares of the others do not shift.
    for (int i = 0; i < k; ++i)
        if (Engine::Transform* c = _children[i].Get()) c->GameObject().SetActive(i == index);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::NumericSiblingActivator, Zub::Core::SmartScript)
    .Field("_isFromTopToBottom", &Zub::NumericSiblingActivator::_isFromTopToBottom)
    .Operation("SetActiveChildrenCount", &Zub::NumericSiblingActivator::SetActiveChildrenCount);
ENGINE_REGISTER_COMPONENT(Zub::ChildNumericRigidbodyHandler, Zub::Core::SmartScript)
    .Field("_isFromTop", &Zub::ChildNumericRigidbodyHandler::_isFromTop)
    .Field("_children", &Zub::ChildNumericRigidbodyHandler::_children)
    .Operation("SetNonKinematicCount", Engine::Argument::Kind::Int,
               [](Zub::ChildNumericRigidbodyHandler& h, const Engine::Argument& a) {
                   // Only the number can come through the operation, so no action is run on the
                   // bodies.
                   h.SetNonKinematicCount(a.i);
               });
ENGINE_REGISTER_COMPONENT(Zub::FactorObjectSwitcher, Engine::Behaviour)
    .Field("factor", &Zub::FactorObjectSwitcher::factor);
