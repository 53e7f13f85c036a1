#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

// Places an object by blending four reference stances after a 2D input: the nearer a stance's
// reference point, the more it weighs. The weights are deliberately not normalised, so the
// placed point also drifts outwards as the input moves away from all four stances.
class InterpolatorInputVsTransformValue : public Engine::Behaviour {
public:
    struct DataSetForAStance {
        Engine::Vector3 pos;  // only x and y count
        Engine::Vector2 refPoint;
    };

    static constexpr size_t kStances = 4;

    Engine::Vector2 input;
    Engine::Ref<Engine::Transform> go;
    // At least four; any beyond the fourth are ignored.
    std::vector<DataSetForAStance> dataSets;

    void ApplyTransformAsInput(Engine::Vector2 point);
    void Update() override { ApplyTransformAsInput(input); }
};
