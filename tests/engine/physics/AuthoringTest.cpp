/*
 * Writes scene, material and build files as JSON, loads them through the app and compares the
 * resulting components with the text. It then steps the physics, because a component can hold the
 * right numbers without having reached the simulation. The other tests cover a copied body, which
 * must have its own place in the world, and an unknown enum name, which must stop the load with an
 * exact message.
 */
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

class AuthoringTest : public PhysicsTest {
protected:
    // Writes the scene together with the build file that lists it, so it has to run before
    // LoadSceneNow("Level").
    void Scene(const std::string& text) {
        WriteAsset("scenes/Level.json", text);
        WriteAsset("build.json", R"({"scenes": ["scenes/Level.json"]})");
    }
};

TEST_F(AuthoringTest, ScenesAuthorBodiesCollidersMaterialsAndJoints) {
    WriteAsset("materials/Ice.json",
               R"({"type": "PhysicMaterial", "dynamicFriction": 0.02, "staticFriction": 0.05,
                   "bounciness": 0.1, "frictionCombine": "Minimum", "bounceCombine": "Maximum"})");
    // The numbers fit together: the arm stands at y = 4 and its joint's anchor is 1 above that,
    // which is y = 5, the place of the kinematic "anchor" object. The locked joint therefore
    // starts without strain.
    Scene(R"({"objects": [
        {"id": "floor", "position": [0, -0.5, 0], "layer": 4,
         "components": [{"type": "BoxCollider", "size": [20, 1, 20], "center": [0, 0, 0], "material": {"asset": "materials/Ice"}}]},
        {"id": "anchor", "position": [0, 5, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]},
        {"id": "arm", "position": [0, 4, 0],
         "components": [
            {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": true, "constraints": "FreezeRotationY"},
            {"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "direction": 1, "center": [0, -0.25, 0]},
            {"type": "ConfigurableJoint", "connectedBody": {"ref": "anchor", "component": "Rigidbody"},
             "anchor": [0, 1, 0], "axis": [0, 0, 1], "secondaryAxis": [0, 1, 0],
             "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXMotion": "Limited", "angularYMotion": "Locked", "angularZMotion": "Free",
             "lowAngularXLimit": {"limit": -30}, "highAngularXLimit": {"limit": 45, "bounciness": 0.2},
             "angularXDrive": {"positionSpring": 10, "positionDamper": 1, "maximumForce": 100},
             "angularYZDrive": {"positionSpring": 5}, "targetRotation": [10, 0, 0], "targetPosition": [0, 0.1, 0],
             "projectionMode": "PositionAndRotation", "projectionDistance": 0.05, "projectionAngle": 3,
             "enablePreprocessing": false, "enableCollision": true}]},
        {"id": "hull", "position": [5, 1, 0],
         "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "convex": true}]},
        {"id": "walker", "position": [-5, 0, 0],
         "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0],
                         "slopeLimit": 50, "skinWidth": 0.03, "minMoveDistance": 0}]}
    ]})");
    auto& s = app->LoadSceneNow("Level");
    auto* floor = s.FindObject("floor")->GetComponent<BoxCollider>();
    ASSERT_NE(floor->Material(), nullptr);
    EXPECT_FLOAT_EQ(floor->Material()->dynamicFriction, 0.02f);
    EXPECT_EQ(floor->Material()->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(floor->Material()->bounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_EQ(floor->Size(), Vector3(20, 1, 20));
    SceneObject* arm = s.FindObject("arm");
    auto* rb = arm->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->Mass(), 2);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
    EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotationY);
    auto* capsule = arm->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->Height(), 1.5f);
    auto* joint = arm->GetComponent<ConfigurableJoint>();
    Rigidbody* anchor = s.FindObject("anchor")->GetComponent<Rigidbody>();
    EXPECT_EQ(joint->ConnectedBody(), anchor);
    EXPECT_TRUE(anchor->IsKinematic());
    EXPECT_TRUE(s.FindObject("anchor")->GetComponent<SphereCollider>()->IsTrigger());
    EXPECT_EQ(joint->AngularXMotion(), ConfigurableJointMotion::Limited);
    EXPECT_EQ(joint->AngularZMotion(), ConfigurableJointMotion::Free);
    EXPECT_FLOAT_EQ(joint->HighAngularXLimit().limit, 45);
    EXPECT_FLOAT_EQ(joint->HighAngularXLimit().bounciness, 0.2f);
    EXPECT_FLOAT_EQ(joint->AngularXDrive().maximumForce, 100);
    EXPECT_FLOAT_EQ(joint->AngularYZDrive().positionSpring, 5);
    // The scene gives this drive a spring and nothing else, so this is the default: no cap on the
    // force.
    EXPECT_EQ(joint->AngularYZDrive().maximumForce, FLT_MAX);
    // Authored as Euler degrees and read back as a quaternion, so the angle between the two is
    // compared, not their components.
    EXPECT_LT(Quaternion::Angle(joint->TargetRotation(), Quaternion::Euler(10, 0, 0)), 1e-3f);
    EXPECT_EQ(joint->ProjectionMode(), JointProjectionMode::PositionAndRotation);
    EXPECT_FALSE(joint->EnablePreprocessing());
    EXPECT_TRUE(joint->EnableCollision());
    EXPECT_EQ(s.FindObject("hull")->GetComponent<MeshCollider>()->Vertices().size(), 4u);
    auto* walker = s.FindObject("walker")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(walker->SlopeLimit(), 50);

    StepFor(1);
    EXPECT_TRUE(joint->IsActive());
    // Gravity would have pulled the arm away within this second if the joint existed in the
    // component alone; its anchor must still be at the kinematic body's centre.
    EXPECT_LT(Vector3::Distance(arm->GetTransform().TransformPoint({0, 1, 0}), {0, 5, 0}), 0.02f);
    RaycastHit hit;
    // Seen from above, the hull covers the triangle x + z <= 1 from its corner at (5, 1, 0). The
    // ray comes down 0.2 along both sides, inside it, and meets the slanted face at y = 1.6.
    ASSERT_TRUE(Physics::Raycast({5.2f, 5, 0.2f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, s.FindObject("hull")->GetComponent<MeshCollider>());
}

TEST_F(AuthoringTest, CopiesOfABodySimulateOnTheirOwn) {
    Floor();
    Rigidbody* original = Crate("Crate", {0, 3, 0});
    // Changed before copying, so the copy has to take over a size set by code.
    original->GetComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
    SceneObject* copy = Instantiate(original->GameObject(), {4, 3, 0}, Quaternion::Identity());
    auto* copyBody = copy->GetComponent<Rigidbody>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->Size(), Vector3(1, 0.5f, 1));
    StepFor(2);
    // Half the height of 0.5: the copy has landed on the floor at y = 0.
    EXPECT_NEAR(PositionOf(copyBody).y, 0.25f, 0.02f);
    EXPECT_NEAR(PositionOf(copyBody).x, 4, 1e-3f);
    // The floor has no Rigidbody and is not counted.
    EXPECT_EQ(World().BodyCount(), 2);
}

TEST_F(AuthoringTest, AnUnknownMotionNameStopsTheLoad) {
    Scene(
        R"({"objects": [{"components": [{"type": "Rigidbody"}, {"type": "ConfigurableJoint", "xMotion": "Loose"}]}]})");
    try {
        app->LoadSceneNow("Level");
        // Reached when nothing is thrown. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // The path counts from zero: component 1 of object 0 is the joint behind the Rigidbody.
        EXPECT_STREQ(e.what(),
                     "scenes/Level.json: /objects/0/components/1/xMotion: 'Loose' is not a value of "
                     "ConfigurableJointMotion (Locked, Limited, Free)");
    }
}

}  // namespace
}  // namespace Engine::Testing
