/*
 * Runs the overlap query and the force helper against real colliders and bodies, stepping a frame
 * so that physics takes up each change before the result is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/utilities/DunmorSugar.h"
#include "src/utilities/GameplaySugar.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

class PhysicsSugar : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
    }
    Engine::BoxCollider* Box(const char* name, Engine::Vector3 at) {
        Engine::SceneObject* o = Make(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<Engine::BoxCollider>();
    }
};

TEST_F(PhysicsSugar, OverlapQueryUsesTheBoxScaledByTheObjectsXScale) {
    Engine::BoxCollider* probe = Box("Probe", {0, 0, 0});
    Engine::BoxCollider* near = Box("Near", {0.8f, 0, 0});
    // A unit box here starts at x 1.7. The unscaled probe ends at 0.5, which reaches Near (from
    // 0.3) but not this one; at x scale 4 it ends at 2.
    Engine::BoxCollider* far = Box("Far", {2.2f, 0, 0});
    Frame();
    auto hits = Utilities::GameplaySugar::GetOverlaps(*probe);
    auto has = [&](Engine::Collider* c) { return std::find(hits.begin(), hits.end(), c) != hits.end(); };
    EXPECT_TRUE(has(near));
    EXPECT_FALSE(has(far));
    probe->GetTransform().SetLocalScale({4, 1, 1});
    Frame();
    hits = Utilities::GameplaySugar::GetOverlaps(*probe);
    EXPECT_TRUE(has(far)) << "size 1 times x scale 4 reaches to 2";
}

TEST_F(PhysicsSugar, ForceTowardsATargetGivesAnImpulseAlongTheDirection) {
    Engine::SceneObject* o = Make("Body");
    o->AddComponent<Engine::BoxCollider>();
    auto* body = o->AddComponent<Engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(1);
    // The equal bounds {3, 3} leave one possible strength. With mass 1 an impulse of 3 gives a
    // speed of 3 along +z, and the distance of 10 to the target does not matter.
    Utilities::DunmorSugar::AddForceAndTorque(*body, {0, 0, 10}, {3, 3}, {0, 0});
    Frame(0.02f);
    Engine::Vector3 v = body->Velocity();
    EXPECT_NEAR(v.z, 3, 1e-3f);
    EXPECT_NEAR(v.x, 0, 1e-4f);
    Utilities::DunmorSugar::AddForceAndTorque(*body, body->Position(), {5, 5}, {0, 0});
    Frame(0.02f);
    EXPECT_NEAR(body->Velocity().z, 3, 1e-3f) << "no direction when the target is where the body is";
}

}  // namespace
}  // namespace Zub::Testing
