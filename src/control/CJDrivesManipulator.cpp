/*
 * Records each joint's two angular springs at start, then every frame writes them back scaled by
 * how far the stick is pushed. The three lists are matched by index.
 */
#include "src/control/CJDrivesManipulator.h"

#include <algorithm>

#include "engine/data/Register.h"
#include "src/control/JoystickDummy.h"

void CJDrivesManipulator::Start() {
    // The recordings are also registered fields, so values may already be there; they are dropped
    // before measuring.
    initialDriveXvalues.clear();
    initialDriveYZvalues.clear();
    for (const auto& ref : cjs) {
        const Engine::ConfigurableJoint* joint = ref.Get();
        // A missing joint still gets an entry, which keeps later joints at the same index in all
        // lists.
        initialDriveXvalues.push_back(joint ? joint->AngularXDrive().positionSpring : 0.0f);
        initialDriveYZvalues.push_back(joint ? joint->AngularYZDrive().positionSpring : 0.0f);
    }
}

void CJDrivesManipulator::Update() {
    const JoystickDummy* stick = joystickDummy.Get();
    if (!stick) return;
    const float t = std::min(stick->output.Magnitude(), 1.0f);
    // A joint added to the list after start has no recorded spring to scale from; it is left
    // as it is rather than read past the recordings.
    const size_t recorded = std::min({cjs.size(), initialDriveXvalues.size(), initialDriveYZvalues.size()});
    for (size_t i = 0; i < recorded; ++i) {
        Engine::ConfigurableJoint* joint = cjs[i].Get();
        if (!joint) continue;
        const float x = initialDriveXvalues[i];
        const float yz = initialDriveYZvalues[i];
        // The drive is read, changed and written back so that its other settings survive.
        Engine::JointDrive drive = joint->AngularXDrive();
        // With a recorded spring of 100, a factor of 3 and t at 0.5, this gives 100 + 0.5 × (300 -
        // 100) = 200.
        drive.positionSpring = x + t * (x * multiplicationFac - x);
        joint->SetAngularXDrive(drive);
        drive = joint->AngularYZDrive();
        drive.positionSpring = yz + t * (yz * multiplicationFac - yz);
        joint->SetAngularYZDrive(drive);
    }
}

ENGINE_REGISTER_COMPONENT(CJDrivesManipulator, Engine::Behaviour)
    .Field("cjs", &CJDrivesManipulator::cjs)
    .Field("initialDriveXvalues", &CJDrivesManipulator::initialDriveXvalues)
    .Field("initialDriveYZvalues", &CJDrivesManipulator::initialDriveYZvalues)
    .Field("multiplicationFac", &CJDrivesManipulator::multiplicationFac)
    .Field("joystickDummy", &CJDrivesManipulator::joystickDummy);
