/*
 * Drops, slides and rests crates and balls on static boxes to check how friction, bounciness and
 * collider size shape a contact. The fixture registers materials as app assets and measures
 * slides, and the tests compare the results with closed formulas. Materials are also edited after
 * contact has begun, so the checks cover changes reaching contacts that already exist. Motion
 * checks step the world first, while the closing rays at a resized static box run without a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace Engine::Testing {
namespace {

class MaterialTest : public PhysicsTest {
protected:
    // One combine mode serves both friction and bounce. With the default Minimum the smaller
    // friction of the pair counts, so 0.05 on a 0.6 floor slides at 0.05.
    PhysicMaterial* Material(float friction, PhysicMaterialCombine combine = PhysicMaterialCombine::Minimum,
                             float bounciness = 0) {
        auto m = std::make_unique<PhysicMaterial>();
        m->dynamicFriction = m->staticFriction = friction;
        m->bounciness = bounciness;
        m->frictionCombine = m->bounceCombine = combine;
        // Ownership moves into the app's assets and the test keeps a raw pointer for later edits.
        // The counter gives each material of a test its own path.
        return static_cast<PhysicMaterial*>(
            app->Assets().Add("materials/m" + std::to_string(next_++), std::move(m)));
    }
    // Launches a resting crate along x and returns how far it slid.
    float Slide(Rigidbody* crate) {
        // The crate settles first, so the start position and the friction are those of a resting
        // contact.
        StepFor(0.5f);
        float start = PositionOf(crate).x;
        crate->SetVelocity({4, 0, 0});
        // Long enough for the slowest slide: at friction 0.05 the crate loses about 0.49 m/s each
        // second and needs about 8.2 s to stop from 4 m/s.
        StepFor(9);
        return PositionOf(crate).x - start;
    }
    int next_ = 0;
};

TEST_F(MaterialTest, LowFrictionSlidesFurtherAndFrictionFollowsRuntimeChanges) {
    Floor();
    // The lanes at z = -5 and 5 keep the crates apart. Starting at x = -15 leaves room on the 40
    // wide floor for the long slide of about 16.3.
    Rigidbody* grippy = Crate("Grippy", {-15, 0.5f, -5});
    Rigidbody* slippery = Crate("Slippery", {-15, 0.5f, 5});
    slippery->GetComponent<BoxCollider>()->SetMaterial(Material(0.05f));
    float grippyDistance = Slide(grippy);
    grippy->GetTransform().SetPosition({-15, 0.5f, -5});
    float slipperyDistance = Slide(slippery);
    // v² / (2 μ g) with the default 0.6 and with the minimum of 0.05 and 0.6.
    EXPECT_NEAR(grippyDistance, 16 / (2 * 0.6f * 9.81f), 0.3f);
    // The long slide gets a wider tolerance, still far from the 1.36 that friction 0.6 gives.
    EXPECT_NEAR(slipperyDistance, 16 / (2 * 0.05f * 9.81f), 3.0f);

    // Swapping the material and editing a shared one both act on a contact that already exists.
    PhysicMaterial* shared = Material(0.6f);
    grippy->GetComponent<BoxCollider>()->SetMaterial(shared);
    grippy->GetTransform().SetPosition({-15, 0.5f, -5});
    EXPECT_NEAR(Slide(grippy), grippyDistance, 0.3f);
    // Only the asset is edited here and the collider is not told. The crate starts where the last
    // slide ended, since only the distance counts.
    shared->dynamicFriction = 0.05f;
    EXPECT_NEAR(Slide(grippy), slipperyDistance, 3.0f);
}

TEST_F(MaterialTest, StaticFrictionHoldsACrateOnASlopeUntilItIsLowered) {
    // A 20° slope: tan 20° = 0.36 lies between the two frictions used below.
    SceneObject* slope = At("Slope", {0, 0, 0});
    slope->GetTransform().SetRotation(Quaternion::Euler(0, 0, 20));
    slope->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // Local height 1 is half the slope's thickness plus half the crate, so the crate starts just
    // touching the tilted surface.
    Rigidbody* crate = Crate("Crate", slope->GetTransform().TransformPoint({0, 1, 0}));
    crate->GetTransform().SetRotation(slope->GetTransform().Rotation());
    PhysicMaterial* material = Material(0.6f);
    // Dynamic friction 0.2 is below tan 20°, so a crate that once started would keep sliding. Only
    // static friction can hold it.
    material->dynamicFriction = 0.2f;
    crate->GetComponent<BoxCollider>()->SetMaterial(material);
    StepFor(1);
    Vector3 resting = PositionOf(crate);
    StepFor(1);
    EXPECT_LT(Vector3::Distance(PositionOf(crate), resting), 0.01f) << "static friction 0.6 holds it";
    material->staticFriction = 0.2f;
    StepFor(1);
    // With both frictions at 0.2 it gains about 1.5 m/s each second and covers about 0.75 in one
    // second, well past the limit.
    EXPECT_GT(Vector3::Distance(PositionOf(crate), resting), 0.2f);
}

// A rebound reaches the squared bounciness times the drop height: the average 0.5 gives 0.25 · 2 =
// 0.5, the maximum 1 gives 2, and the product 0 stays on the floor.
TEST_F(MaterialTest, BouncinessCombinesByTheStrongerMode) {
    struct Case {
        const char* name;
        float ballBounce;
        PhysicMaterialCombine combine;
        float minHeight, maxHeight;  // highest point after the first bounce, dropped from 2
    };
    // The floor's default material has bounciness 0.
    const std::vector<Case> cases = {
        {"average of 1 and 0", 1, PhysicMaterialCombine::Average, 0.35f, 0.7f},
        {"maximum of 1 and 0", 1, PhysicMaterialCombine::Maximum, 1.6f, 2.2f},
        {"multiply 1 by 0", 1, PhysicMaterialCombine::Multiply, 0, 0.05f},
    };
    Floor();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Rigidbody* ball = Ball(cases[i].name, {4.0f * static_cast<float>(i), 2.5f, 0});
        ball->GetComponent<SphereCollider>()->SetMaterial(
            Material(0.6f, cases[i].combine, cases[i].ballBounce));
        float highest = 0;
        bool landed = false;
        // 200 steps are 4 s. The fall from 2 takes about 0.64 s and a full rebound as long again,
        // so the first peak lies well inside.
        for (int s = 0; s < 200; ++s) {
            Step();
            float bottom = PositionOf(ball).y - 0.5f;
            // Heights count only after the first touch, otherwise the drop height of 2 would be
            // taken for the highest bounce.
            if (bottom < 0.05f) landed = true;
            if (landed) highest = std::max(highest, bottom);
        }
        EXPECT_GE(highest, cases[i].minHeight);
        EXPECT_LE(highest, cases[i].maxHeight);
    }
}

TEST_F(MaterialTest, BoxSizeWrittenAtRunTimeActsInTheNextStep) {
    BoxCollider* floor = Floor();
    Rigidbody* crate = Crate("Crate", {0, 0.5f, 0});
    StepFor(0.5f);
    auto* box = crate->GetComponent<BoxCollider>();
    // Growing about its centre at 0.5 puts the lower face at -0.5, inside the floor. The contact
    // then has to lift the crate until its centre is at 1.
    box->SetSize({1, 2, 1});
    box->SetSize({1, 2, 1});  // the same size again changes nothing
    StepFor(1);
    EXPECT_NEAR(PositionOf(crate).y, 1, 0.02f) << "the taller box stands on the floor";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 2, 0.02f);
    EXPECT_EQ(hit.collider, box);

    // A static box: rays see the new size at once.
    floor->SetSize({40, 3, 40});
    // The floor's centre is at y = -0.5, so a height of 3 puts its top at 1. The ray at x = 10
    // passes clear of the crate.
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    // Shifting the shape down by 1 inside its object brings the top back to -0.5 - 1 + 1.5 = 0.
    floor->SetCenter({0, -1, 0});
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

}  // namespace
}  // namespace Engine::Testing
