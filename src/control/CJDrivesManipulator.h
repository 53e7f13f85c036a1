#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/ConfigurableJoint.h"

class JoystickDummy;

// Stiffens (or softens) the hand's joints as the stick is pushed: each angular spring moves
// linearly from its value at start to that value × multiplicationFac as the deflection's
// length goes from 0 to 1, whatever its direction.
class CJDrivesManipulator : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::ConfigurableJoint>> cjs;
    // The springs found before the first frame, in the order of cjs; every later frame scales
    // these, so a spring changed while running does not last.
    std::vector<float> initialDriveXvalues;
    std::vector<float> initialDriveYZvalues;
    float multiplicationFac = 1;
    Engine::Ref<JoystickDummy> joystickDummy;

    void Start() override;
    void Update() override;
};
