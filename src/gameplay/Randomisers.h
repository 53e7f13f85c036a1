#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "src/core/SmartScript.h"

namespace Zub::Gameplay {

// Each of these gives a freshly placed object a random touch before its first frame, so that
// repeated objects do not look alike.

// An impulse and a spinning impulse on its body, within ± the ranges, along the chosen axes.
class RandomForcesApplier : public Engine::Behaviour {
public:
    float _forceRange = 0;
    Engine::Vector3 _forceAxes{1, 1, 1};
    float _torqueRange = 0;
    Engine::Vector3 __torqueAxes{1, 1, 1};

    void Start() override;
};

// A turn about its own axes within ± the amplitude.
class RandomRotationApplier : public Engine::Behaviour {
public:
    float _amplitude = 0;
    Engine::Vector3 _axes{1, 1, 1};

    void Start() override;
};

// One factor from the range for all three axes, of its own scale or of the unit scale.
class RandomScaleApplier : public Engine::Behaviour {
public:
    Engine::Vector2 _scaleRange{1, 1};
    bool _isRelative = false;

    void Start() override;
};

// A nudge of its world position within ± the amplitude.
class RandomSwiftApplier : public Engine::Behaviour {
public:
    float _amplitude = 0;
    Engine::Vector3 _axes{1, 1, 1};

    void Start() override;
};

}  // namespace Zub::Gameplay

namespace Zub {

// Shows one random child and hides the others.
class RandomChildrenSwitcher : public Engine::Behaviour {
public:
    Engine::SceneObject* ActiveChild() const { return _activeChild.Get(); }

    void Start() override;

private:
    Engine::Ref<Engine::SceneObject> _activeChild;
};

// Dresses its mesh in a random material of the list; F picks again while playing. Our meshes draw
// in one flat colour, so the renderer takes on the material's colour.
class RandomMaterialApplier : public Core::SmartScript {
public:
    std::vector<Engine::Ref<Engine::Material>> _materials;

    void Start() override;
    void Update() override;
    // The material picked last, none before the first pick.
    Engine::Material* Applied() const { return _applied.Get(); }

private:
    void Apply();
    Engine::Ref<Engine::Material> _applied;
};

}  // namespace Zub
