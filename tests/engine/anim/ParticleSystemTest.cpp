/*
 * Steps particle effects by fixed frames and checks their counts, clocks and states through play,
 * pause, stop and reactivation, and also checks how a line renderer computes points and widths.
 * Effects come from one helper that leaves them inactive, so a test sets the fields first and then
 * activates the object, which starts playback unless playOnAwake is off. Emission follows from
 * rate times elapsed time, which lets the tests predict exact counts or bounds.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

// Effects are made inactive, configured, then switched on, as a level would have them.
class Particles : public EngineTest {
protected:
    ParticleSystem* Effect(const std::string& name = "Sparks", SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        // Switching the object off before the component is added keeps playOnAwake from starting
        // the effect with default settings.
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->rateOverTime = 10;
        // A lifetime of 100 s outlasts the tests that keep it, so particle counts there change
        // through emission and clearing, not through ageing.
        p->startLifetime = 100;
        // The shared seed makes two effects with equal settings comparable particle by particle.
        p->randomSeed = 7;
        return p;
    }
};

TEST_F(Particles, EachCycleStartsWithABurstThenEmitsAtTheRate) {
    ParticleSystem* p = Effect();
    p->burstCount = 5;
    p->rateOverTime = 8;
    p->duration = 0.5f;
    p->GameObject().SetActive(true);
    EXPECT_TRUE(p->IsPlaying());
    // At 8 per second a frame of 0.125 s emits one particle, so the burst of 5 becomes 6. The step
    // is exact in binary, so the cycle ends precisely on the fourth frame.
    Frame(0.125f);
    EXPECT_EQ(p->ParticleCount(), 6);
    Frames(2, 0.125f);
    EXPECT_EQ(p->ParticleCount(), 8);
    Frame(0.125f);  // the cycle ends and the next one begins with its burst
    // The count goes from 8 to 9 by the rate and to 14 by the new burst of 5.
    EXPECT_EQ(p->ParticleCount(), 14);
    EXPECT_FLOAT_EQ(p->Time(), 0);
    Frames(4, 0.125f);
    // Another full cycle adds 4 particles by rate and 5 by the burst that opens the next one: 14 +
    // 9 = 23.
    EXPECT_EQ(p->ParticleCount(), 23);
}

TEST_F(Particles, StopEndsEmissionAndTheLiveParticlesPlayOut) {
    ParticleSystem* p = Effect();
    p->startLifetime = 0.5f;
    p->GameObject().SetActive(true);
    Frames(5, 0.1f);
    int live = p->ParticleCount();
    ASSERT_GT(live, 0);
    p->Stop();
    // Stopping clears the playing and emitting states at once, but the effect counts as alive
    // while particles remain. It becomes stopped when the last one dies, at most 0.5 s later.
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_TRUE(p->IsAlive());
    Frame(0.1f);
    EXPECT_LT(p->ParticleCount(), live);
    Frames(5, 0.1f);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_TRUE(p->IsStopped());

    p->Play();
    Frames(3, 0.1f);
    EXPECT_GT(p->ParticleCount(), 0);
    // With this behavior the live particles vanish in the call itself, with no frame needed.
    p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(Particles, PauseFreezesEverythingUntilPlay) {
    ParticleSystem* p = Effect();
    // Particles need a speed here, or their positions would be equal even if the pause did
    // nothing.
    p->startSpeed = 2;
    p->GameObject().SetActive(true);
    Frames(3, 0.1f);
    p->Pause();
    EXPECT_TRUE(p->IsPaused());
    EXPECT_FALSE(p->IsPlaying());
    // This is a copy, so later frames cannot change the values compared against.
    std::vector<Particle> frozen = p->Particles();
    float time = p->Time();
    Frames(5, 0.1f);
    ASSERT_EQ(p->ParticleCount(), static_cast<int>(frozen.size()));
    EXPECT_EQ(p->Particles()[0].position, frozen[0].position);
    EXPECT_FLOAT_EQ(p->Time(), time);
    p->Play();
    Frame(0.1f);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_GT(p->Time(), time);
    EXPECT_NE(p->Particles()[0].position, frozen[0].position);
}

TEST_F(Particles, OneShotEffectStopsAfterItsDurationAndLastParticle) {
    ParticleSystem* p = Effect();
    p->looping = false;
    p->duration = 0.5f;
    p->startLifetime = 0.3f;
    p->GameObject().SetActive(true);
    Frames(5, 0.1f);
    int emitted = p->ParticleCount();
    // At 0.5 s emission is over, yet the effect still plays because its last particles are alive.
    // They live 0.3 s, so the next three frames remove them and end playback.
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_TRUE(p->IsPlaying());
    Frames(3, 0.1f);
    EXPECT_LE(p->ParticleCount(), emitted);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->IsStopped());
}

TEST_F(Particles, ReactivationRestartsFromTheBeginning) {
    ParticleSystem* p = Effect();
    p->GameObject().SetActive(true);
    Frames(10, 0.1f);
    ASSERT_GT(p->Time(), 0.9f);
    // Switching the object off and on discards the particles and resets the clock, and playOnAwake
    // then starts it again.
    p->GameObject().SetActive(false);
    p->GameObject().SetActive(true);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FLOAT_EQ(p->Time(), 0);
    EXPECT_TRUE(p->IsPlaying());

    p->playOnAwake = false;
    // The effect is stopped first, so that playing after the switch could come only from
    // playOnAwake.
    p->Stop();
    p->GameObject().SetActive(false);
    p->GameObject().SetActive(true);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Particles, OperationsReachChildEffectsUnlessAskedNotTo) {
    ParticleSystem* root = Effect("Root");
    ParticleSystem* child = Effect("Child", &root->GameObject());
    // The child is switched on under an inactive parent, so it does not run until root is
    // activated. That leaves time to turn playOnAwake off for both.
    child->GameObject().SetActive(true);
    for (auto* p : {root, child}) p->playOnAwake = false;
    root->GameObject().SetActive(true);
    root->Play();
    EXPECT_TRUE(child->IsPlaying());
    // Passing false limits the call to root itself. The later Pause reaches the child even though
    // root is already stopped.
    root->Stop(false);
    EXPECT_FALSE(root->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
    root->Pause();
    EXPECT_TRUE(child->IsPaused());
}

TEST_F(Particles, EmitWorksWhileStoppedUpToTheCapAndGravityPulls) {
    ParticleSystem* p = Effect();
    p->playOnAwake = false;
    p->maxParticles = 4;
    p->startSpeed = 0;
    p->gravityModifier = 2;
    p->simulationSpace = ParticleSimulationSpace::World;
    p->GameObject().SetActive(true);
    // Ten are requested but maxParticles admits 4. Emit does not start playback, and the particles
    // are still simulated in the frames that follow.
    p->Emit(10);
    EXPECT_EQ(p->ParticleCount(), 4);
    Frames(5, 0.1f);
    EXPECT_FALSE(p->IsPlaying());
    // Starting at rest, half a second of doubled gravity gives 2 * 9.81 * 0.5 = 9.81 downward.
    EXPECT_NEAR(p->Particles()[0].velocity.y, -2 * 9.81f * 0.5f, 1e-3f);
    EXPECT_LT(p->WorldPosition(p->Particles()[0]).y, 0);
}

TEST_F(Particles, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleShape shape;
        float radius, angle;
    };
    // The cone of radius 0 puts its particles at a single point, yet each must still get a
    // direction of length 1 inside the angle.
    for (const Case& c : {Case{ParticleShape::Sphere, 2, 0}, Case{ParticleShape::Cone, 1, 30},
                          Case{ParticleShape::Cone, 0, 30}}) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ParticleSystem* p = Effect();
        p->playOnAwake = false;
        p->shape = c.shape;
        p->shapeRadius = c.radius;
        p->shapeAngle = c.angle;
        p->startSpeed = 1;
        p->GameObject().SetActive(true);
        // No frame runs after this, so the positions and velocities checked below are those given
        // at birth.
        p->Emit(200);
        for (const auto& q : p->Particles()) {
            ASSERT_LE(q.position.Magnitude(), c.radius + 1e-4f);
            ASSERT_NEAR(q.velocity.Magnitude(), 1, 1e-4f);
            if (c.shape == ParticleShape::Cone) {
                // Cone particles start on a disc at z = 0 and head within the angle around the
                // forward axis.
                ASSERT_NEAR(q.position.z, 0, 1e-6f);
                ASSERT_LE(Vector3::Angle(q.velocity, Vector3::Forward()), c.angle + 1e-2f);
            }
        }
    }
}

TEST_F(Particles, SameSeedSameParticles) {
    ParticleSystem* a = Effect("A");
    ParticleSystem* b = Effect("B");
    a->shape = b->shape = ParticleShape::Sphere;
    a->GameObject().SetActive(true);
    b->GameObject().SetActive(true);
    Frames(5, 0.1f);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    // Positions are compared exactly, without a tolerance, because both effects should draw the
    // same random sequence.
    for (int i = 0; i < a->ParticleCount(); ++i)
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
}

TEST_F(Particles, LineRendererPointsInLocalAndWorldSpace) {
    SceneObject* o = Make("Rope");
    o->GetTransform().SetPosition({0, 1, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {2, 0, 0});
    // Points that have not been set are zero, and setting one at or beyond the count throws rather
    // than growing the line.
    EXPECT_EQ(line->GetPosition(0), Vector3::Zero());
    EXPECT_THROW(line->SetPosition(2, {}), std::out_of_range);
    // In world space the points are returned as stored, whatever the object's position. In local
    // space the object's offset of (0, 1, 0) is added.
    EXPECT_EQ(line->WorldPositions()[1], Vector3(2, 0, 0));
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPositions()[1], Vector3(2, 1, 0));
    line->startWidth = 0.2f;
    line->endWidth = 0;
    // Width is interpolated along the line, so the middle between 0.2 and 0 is 0.1.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.1f);
}

}  // namespace
}  // namespace Engine::Testing
