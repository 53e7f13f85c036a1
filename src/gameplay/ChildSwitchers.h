#pragma once
#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/SmartScript.h"

namespace Zub {

// Shows a number of its children, counted from the top or from the bottom.
class NumericSiblingActivator : public Core::SmartScript {
public:
    bool _isFromTopToBottom = false;

    // All children off, then the first n (or the last n) on; n is clamped to the child count.
    void SetActiveChildrenCount(int n);
};

// Lets a number of bodies below it fall free, counted from the top or from the bottom.
class ChildNumericRigidbodyHandler : public Core::SmartScript {
public:
    bool _isFromTop = false;
    // Set in the scene, or collected (the object's and its active descendants') on first use.
    std::vector<Engine::Ref<Engine::Rigidbody>> _children;

    int ChildCount() const { return GetTransform().ChildCount(); }
    // Calls `action` with each body it frees, before freeing it; bodies beyond n are left alone.
    void SetNonKinematicCount(int n, const std::function<void(Engine::Rigidbody&)>& action = {});

    void Awake() override;
};

// Shows exactly one of its direct children, picked by a factor from 0 (the first) to 1 (the last).
class FactorObjectSwitcher : public Engine::Behaviour {
public:
    float factor = 0;

    void Start() override;
    void Update() override;

private:
    std::vector<Engine::Ref<Engine::Transform>> _children;
};

}  // namespace Zub
