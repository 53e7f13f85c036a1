#include "src/control/ConfigurableJointTargetPosRotAssign.h"

#include "engine/data/Register.h"

void ConfigurableJointTargetPosRotAssign::FixedUpdate() {
    for (const CJPosRotFollowUnit& unit : cJPosRotFollowUnits) {
        Engine::ConfigurableJoint* joint = unit.cj.Get();
        const Engine::Transform* reference = unit.refTransform.Get();
        if (!joint || !reference) continue;
        if (unit.followPos) joint->SetTargetPosition(reference->Position());
        // A joint's target rotation is the rest pose seen from the wanted pose, hence the
        // inverse: the body then turns against its connected side as the reference does
        // against its parent.
        if (unit.followRot) joint->SetTargetRotation(Engine::Quaternion::Inverse(reference->LocalRotation()));
    }
}

using Unit = ConfigurableJointTargetPosRotAssign::CJPosRotFollowUnit;
ENGINE_REGISTER_RECORD(ConfigurableJointTargetPosRotAssign::CJPosRotFollowUnit)
    .Field("cj", &Unit::cj)
    .Field("refTransform", &Unit::refTransform)
    .Field("followPos", &Unit::followPos)
    .Field("followRot", &Unit::followRot);

ENGINE_REGISTER_COMPONENT(ConfigurableJointTargetPosRotAssign, Engine::Behaviour)
    .Field("cJPosRotFollowUnits", &ConfigurableJointTargetPosRotAssign::cJPosRotFollowUnits);
