#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "src/animation/PunchAnimation.h"
#include "src/gameplay/PoolHub.h"
#include "src/gameplay/PoolMember.h"
#include "tests/support/EngineTest.h"

namespace {

// The sample scene of animations and pools plays itself: every animation moves its object and
// the hub's timer keeps handing out sparks that come back to their pool.
class TweensAndPoolsScenario : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
        app->LoadSceneNow("TweensAndPools");
    }
    Engine::Transform& Named(const char* name) {
        Engine::SceneObject* o = scene().FindObject(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return o->GetTransform();
    }
};

TEST_F(TweensAndPoolsScenario, TheSamplePlaysItsAnimationsAndRecyclesItsSparks) {
    Engine::Transform& mover = Named("Mover");
    Engine::Transform& spinner = Named("Spinner");
    Engine::Transform& hopper = Named("Hopper");
    Engine::Transform& bell = Named("Bell");
    auto* title = Named("Title").GameObject().GetComponent<Engine::Text>();
    auto* hub = Named("Pool Hub").GameObject().GetComponent<Zub::PoolHub>();
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(hub->_poolTypes.size(), 1u);
    Zub::Pool* pool = hub->PoolOf(hub->_poolTypes[0].Get());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IdleCount(), 6);
    EXPECT_NEAR(title->Alpha(), 0, 1e-5f);  // fades in from nothing

    float moverMin = 1e9f, moverMax = -1e9f, hopperTop = 0, hopperScale = 0;
    int fewestIdle = 100;
    float lastSpin = spinner.EulerAngles().y, spun = 0;
    int rings = 0, still = 0;
    float widest = 0;
    auto tilt = [&] { return std::fabs(std::remainder(bell.EulerAngles().z, 360.0f)); };
    for (int frame = 0; frame < 8 * 50; ++frame) {
        Frame(0.02f);
        // The bell's authored punch, restarted by its id from an event list every 1.67 s: a ring
        // is a swing after half a second at rest.
        if (tilt() > 1 && still >= 25) ++rings;
        still = tilt() < 0.01f ? still + 1 : 0;
        widest = std::max(widest, tilt());
        moverMin = std::min(moverMin, mover.Position().x);
        moverMax = std::max(moverMax, mover.Position().x);
        hopperTop = std::max(hopperTop, hopper.Position().y);
        hopperScale = std::max(hopperScale, hopper.LocalScale().x);
        fewestIdle = std::min(fewestIdle, pool->IdleCount());
        float spin = spinner.EulerAngles().y;
        spun += std::fmod(spin - lastSpin + 540.0f, 360.0f) - 180.0f;
        lastSpin = spin;
    }
    EXPECT_NEAR(moverMin, -2.6f, 0.05f);
    EXPECT_NEAR(moverMax, -0.6f, 0.05f);
    EXPECT_GT(spun, 360 * 2.5f);  // 8 s at a turn per 2.5 s, always onwards
    EXPECT_GT(hopperTop, 1.0f);   // the arcs
    EXPECT_NEAR(hopper.Position().x, -0.9f, 1e-3f);
    EXPECT_GT(hopperScale, 0.65f);  // the punch chained after the jump
    EXPECT_NEAR(hopper.LocalScale().x, 0.6f, 1e-3f);
    EXPECT_NEAR(title->Alpha(), 1, 1e-5f);
    EXPECT_EQ(rings, 4);
    EXPECT_GT(widest, 20);
    EXPECT_LT(tilt(), 0.5f) << "each ring swings back to rest";
    // About three sparks out at a time and each back after 1.2 s: the pool never had to grow.
    EXPECT_LT(fewestIdle, 6);
    int sparks = 0;
    for (Zub::PoolMember* m : scene().FindAll<Zub::PoolMember>()) sparks += m != nullptr;
    EXPECT_GE(sparks, 3);
    EXPECT_EQ(pool->IdleCount() + sparks, 6);
}

}  // namespace
