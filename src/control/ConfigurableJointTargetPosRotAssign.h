#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"

// Every physics step, copies the pose of reference objects (an animated copy of the hand, or a
// knob) into the targets of the joints that hold the simulated hand together.
class ConfigurableJointTargetPosRotAssign : public Engine::Behaviour {
public:
    struct CJPosRotFollowUnit {
        Engine::Ref<Engine::ConfigurableJoint> cj;
        Engine::Ref<Engine::Transform> refTransform;
        bool followPos = false;
        bool followRot = false;
    };

    std::vector<CJPosRotFollowUnit> cJPosRotFollowUnits;

    void FixedUpdate() override;
};
