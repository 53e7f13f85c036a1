#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector.h"

// Swings a chain of objects about their own Z axes in a sine wave that travels down the chain
// (`sinOffsetinHierarchy` degrees of phase per unit); a started swing can grow in and die out.
class RotateUnitsInHiearchyForSwing : public Engine::Behaviour {
public:
    Engine::Vector3 localRot;
    std::vector<Engine::Ref<Engine::SceneObject>> unitsToRotate;
    float swingIntensity = 0;
    float swingFadingSpeed = 0;
    float swingFollowIntensity = 0;
    float swingAmp = 0;
    float swingFollowCatchupSpeed = 2;
    float sinAngle = 0;
    float sinSpeed = 0;
    float sinOffsetinHierarchy = 0;
    bool rotateRunTime = false;

    void RotateUnitsAccordingtoValue();
    void RotateUnitsAccordingtoSineValue();
    void RotateUnitsRuntimeContinuiusNoFallOff();
    void SwingStart();
    void SwingIntensityUpdate();
    void SwingFollowIntensityUpdate();

    void Update() override;

private:
    void AdvanceAndApply(float extra);
};
