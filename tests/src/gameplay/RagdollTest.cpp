/*
 * Checks what happens to bodies that go limp or break apart. One fixture uses the project's dummy
 * prefab to test being pushed, fading and dying, a second builds a small jointed chain to test the
 * bulk operations on bodies and colliders, and a third builds loose pieces to test debris and
 * blasts. The tests call an operation, run the simulation in fixed steps and compare positions,
 * velocities and flags, mostly with thresholds because the physics result is not exact. Where a
 * switch must happen at once, it is checked before any frame has run.
 */
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/routine/Routine.h"
#include "src/gameplay/Health.h"
#include "src/gameplay/RagdollOperations.h"
#include "src/gameplay/SmartFractureDebris.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using Engine::Vector3;

// The sample's dummy (eleven bodies on joints, an animator, a health) standing on a floor.
class Ragdoll : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseProjectAssets();
        NewScene();
        Engine::SceneObject* floor = Make("Floor");
        // Centred at -0.1 and 0.2 thick, the floor has its top face at y = 0.
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        floor->GetTransform().SetLocalScale({20, 0.2f, 20});
        floor->AddComponent<Engine::BoxCollider>();
        dummy = Engine::Instantiate(*app->Assets().Load<Engine::Prefab>("Prefabs/KitDummy"));
        ragdoll = dummy->GetComponentInChildren<RagdollOperations>();
        // A few frames let the dummy's components start before a test touches them.
        Frames(5);
    }
    // Looks only at objects that carry a rigidbody and returns null if no name matches. The tests
    // use the result without checking it, so a part renamed in the prefab shows up as a crash
    // here.
    Engine::SceneObject* Part(const std::string& name) const {
        for (auto* rb : dummy->GetComponentsInChildren<Engine::Rigidbody>())
            if (rb->GameObject().Name() == name) return &rb->GameObject();
        return nullptr;
    }
    // AllKinematic(false) is not the opposite of AllKinematic(true): with a mix of states both are
    // false, and with an empty list both are true. The first test therefore checks the number of
    // bodies before relying on it.
    bool AllKinematic(bool kinematic) const {
        for (auto& rb : ragdoll->_rbs)
            if (rb->IsKinematic() != kinematic) return false;
        return true;
    }
    // A bare object is enough, since a push takes nothing but the attacker's transform.
    Engine::SceneObject* Attacker(Vector3 at) {
        Engine::SceneObject* a = Make("Attacker");
        a->GetTransform().SetPosition(at);
        return a;
    }

    Engine::SceneObject* dummy = nullptr;
    // Looked up among the dummy's children too, so it need not sit on the root object.
    RagdollOperations* ragdoll = nullptr;
};

TEST_F(Ragdoll, PushAwayGoesLimpAtOnceAndKnocksTheBodyAwayFromTheAttacker) {
    ASSERT_EQ(ragdoll->_rbs.size(), 11u);
    EXPECT_TRUE(AllKinematic(true));
    Engine::SceneObject* pelvis = Part("Pelvis");
    const Vector3 start = pelvis->GetTransform().Position();
    // Standing 0.6 to the +x side and 2 behind along z, the attacker should send the body towards
    // -x and +z, which the signs below check.
    Engine::SceneObject* attacker = Attacker(start + Vector3{0.6f, 0, -2});
    const float before = Vector3::Distance(start, attacker->GetTransform().Position());
    ragdoll->PushAway(&attacker->GetTransform());
    // No frame has run since the push, so the bodies must have been released within the call
    // itself.
    EXPECT_TRUE(AllKinematic(false));
    // An animator left on would go on posing the bones against the physics.
    EXPECT_FALSE(dummy->GetComponent<Engine::Animator>()->Enabled());
    app->RunFor(1, 0.02f);
    const Vector3 end = pelvis->GetTransform().Position();
    // Back (away along z) and to the side away from the attacker, and clearly further off.
    EXPECT_GT(end.z - start.z, 1.0f);
    EXPECT_LT(end.x - start.x, -0.1f);
    EXPECT_GT(Vector3::Distance(end, attacker->GetTransform().Position()), before + 1);
    // The joints hold: the head stays by the chest.
    EXPECT_LT(
        Vector3::Distance(Part("Head")->GetTransform().Position(), Part("Chest")->GetTransform().Position()),
        0.5f);
}

// Going limp and being pushed are separate steps: the first happens inside the call, the second
// waits for a delay counted in game time.
TEST_F(Ragdoll, WhilePausedItGoesLimpAtOnceButIsPushedOnlyAfterTheDelayOfPlay) {
    ragdoll->_pushAwayForceDelay = 0.1f;
    Engine::Rigidbody* chest = Part("Chest")->GetComponent<Engine::Rigidbody>();
    Engine::SceneObject* attacker = Attacker({0, 1, -3});
    app->SetTimeScale(0);
    ragdoll->PushAway(&attacker->GetTransform());
    EXPECT_TRUE(AllKinematic(false));
    // A full second passes, ten times the delay, but at time scale 0 none of it counts and the
    // chest stays still.
    app->RunFor(1, 0.02f);
    EXPECT_LT(chest->Velocity().Magnitude(), 0.01f);
    app->SetTimeScale(1);
    // 0.06 s of play is still short of the 0.1 s delay, so there is no push yet.
    app->RunFor(0.06f, 0.02f);
    EXPECT_LT(chest->Velocity().z, 0.5f);
    // Now 0.16 s have been played, so the push has landed. The attacker stands at z = -3, which
    // makes it point towards +z.
    app->RunFor(0.1f, 0.02f);
    EXPECT_GT(chest->Velocity().z, 2);
}

TEST_F(Ragdoll, PushFromItsOwnPlaceOnlyGoesLimpAndFades) {
    ragdoll->_fadeAwayDuration = 0.2f;
    ragdoll->_fadeAwayColor = {0.2f, 0.2f, 0.2f, 1};
    // Passing the ragdoll's own transform puts the attacker at distance zero, so there is no
    // direction to push in.
    ragdoll->PushAway(&ragdoll->GetTransform());
    // Twice the fade duration, so the colour must have reached its target by the time it is
    // compared.
    app->RunFor(0.4f, 0.02f);
    EXPECT_TRUE(AllKinematic(false));
    EXPECT_FALSE(dummy->GetComponent<Engine::Animator>()->Enabled());
    EXPECT_NEAR(ragdoll->_renderer->color.r, 0.2f, 1e-4f);
    EXPECT_NEAR(ragdoll->_renderer->color.b, 0.2f, 1e-4f);
    // Nothing but gravity and the joints moved it: no body flies off sideways.
    for (auto& rb : ragdoll->_rbs) EXPECT_LT(std::abs(rb->Velocity().z), 1.5f) << rb->GameObject().Name();
}

TEST_F(Ragdoll, AFailureInsideThePushIsReportedNotThrownAtTheCaller) {
    std::string reported;
    // The push goes on after the call returns, so a failure in it has no caller to reach and goes
    // to this handler instead. Rethrowing the pointer is the way to read its message.
    Engine::SetUnobservedErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            reported = x.what();
        }
    });
    // The component is destroyed and the cached reference cleared, so the push finds no animator
    // by either route.
    Engine::DestroyImmediate(dummy->GetComponent<Engine::Animator>());
    ragdoll->_animator = nullptr;
    ragdoll->_renderer = nullptr;
    EXPECT_NO_THROW(ragdoll->PushAway(&Attacker({0, 1, -2})->GetTransform()));
    // The failure is read only after a frame, which gives the handler time to be called.
    Frame();
    EXPECT_NE(reported.find("no animator"), std::string::npos) << reported;
    // The bodies were released before the missing animator stopped the rest.
    EXPECT_TRUE(AllKinematic(false));
}

TEST_F(Ragdoll, RagdollDeathPushesTheBodyAndKeepsTheObject) {
    auto* health = dummy->GetComponent<Gameplay::Health>();
    ASSERT_TRUE(health->_isRagdollDeath);
    Engine::SceneObject* attacker = Attacker({0, 1, -2});
    // A Ref turns false when its object is destroyed, so it can tell a body that was kept from one
    // that was removed on death.
    Engine::Ref<Engine::SceneObject> kept = dummy;
    health->ApplyDamage(attacker, 200);
    app->RunFor(0.5f, 0.02f);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(AllKinematic(false));
    EXPECT_GT(Part("Pelvis")->GetTransform().Position().z, 0.5f);
}

TEST_F(Ragdoll, RagdollDeathWithoutAnAttackerFailsAndStaysDead) {
    auto* health = dummy->GetComponent<Gameplay::Health>();
    // The push needs an attacker to point away from. The error comes after the death has been
    // recorded but before any body is released, so the dummy is dead and still kinematic.
    EXPECT_THROW(health->ApplyDamage(nullptr, 200), std::logic_error);
    EXPECT_TRUE(health->IsDead());
    EXPECT_TRUE(AllKinematic(true));
}

// A three-link chain to set up by hand: root body, a jointed child, a jointed grandchild, and an
// inactive extra body that Fetch must leave out.
class RagdollSetUp : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
        root = Make("Root");
        // Added before any link exists, so the tests that need the bodies must call Fetch
        // themselves.
        ops = root->AddComponent<RagdollOperations>();
        Engine::SceneObject* parent = root;
        // Each link hangs 0.5 below the one before and becomes the parent of the next. Link 0 gets
        // no joint because there is no body above it to connect to.
        for (int i = 0; i < 3; ++i) {
            Engine::SceneObject* link = Make("Link" + std::to_string(i), parent);
            link->GetTransform().SetLocalPosition({0, -0.5f, 0});
            auto* rb = link->AddComponent<Engine::Rigidbody>();
            rb->SetMass(2);
            link->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
            if (i > 0)
                link->AddComponent<Engine::ConfigurableJoint>()->SetConnectedBody(
                    parent->GetComponent<Engine::Rigidbody>());
            parent = link;
        }
        Engine::SceneObject* hidden = Make("Hidden", root);
        hidden->AddComponent<Engine::Rigidbody>();
        hidden->SetActive(false);
    }
    Engine::SceneObject* root = nullptr;
    RagdollOperations* ops = nullptr;
};

TEST_F(RagdollSetUp, OperationsWorkOnTheFetchedBodiesAndColliders) {
    ops->Fetch();
    // Three and not four: the body on the inactive Hidden object is left out.
    ASSERT_EQ(ops->_rbs.size(), 3u);
    ASSERT_EQ(ops->_colliders.size(), 3u);
    for (auto* j : root->GetComponentsInChildren<Engine::ConfigurableJoint>())
        EXPECT_EQ(j->ProjectionMode(), Engine::JointProjectionMode::PositionAndRotation);

    ops->_massFactor = 1.5f;
    ops->UpdateMass();
    // Each link was given a mass of 2, and 2 × 1.5 = 3.
    EXPECT_FLOAT_EQ(ops->_rbs[2]->Mass(), 3);

    ops->IsKinematic(true);
    // One body is set apart from the others to show that the toggle flips each body's own state
    // and does not set them all to one value.
    ops->_rbs[0]->SetIsKinematic(false);
    ops->ToggleKinematic();
    EXPECT_TRUE(ops->_rbs[0]->IsKinematic());
    EXPECT_FALSE(ops->_rbs[1]->IsKinematic());

    ops->UseGravity(false);
    ops->ToggleGravity();
    EXPECT_TRUE(ops->_rbs[1]->UseGravity());

    ops->IsTrigger(true);
    ops->ToggleColliders();
    EXPECT_FALSE(ops->_colliders[0]->IsTrigger());

    // The argument is a layer mask, not an index: bit 9 set means layer 9.
    ops->ChangeLayer(1 << 9);
    EXPECT_EQ(ops->_colliders[2]->GameObject().Layer(), 9);

    ops->Delete();
    // Passing true includes inactive objects, so the body on Hidden must be gone too, although
    // Fetch never listed it. No frame runs in between, so the removal has to be immediate.
    EXPECT_TRUE(root->GetComponentsInChildren<Engine::Rigidbody>(true).empty());
    EXPECT_TRUE(root->GetComponentsInChildren<Engine::Collider>(true).empty());
    EXPECT_TRUE(root->GetComponentsInChildren<Engine::ConfigurableJoint>(true).empty());
}

TEST_F(RagdollSetUp, TheInitialOffsetMovesTheObjectBeforeItsFirstFrame) {
    ops->_initialOffset = {1, 2, 3};
    Frame();
    EXPECT_EQ(root->GetTransform().Position(), (Vector3{1, 2, 3}));
}

// Eight loose pieces under a folder, as a broken model leaves them.
class Debris : public Engine::Testing::EngineTest {
protected:
    // Puts the pieces on the corners of a cube, using one bit of the index per axis. Index 5 has
    // bits 1 and 4 set and lands at (0.15, -0.15, 0.15). With withBodies off, the caller can
    // change settings first and call MakePieces itself.
    SmartFractureDebris* Build(Vector3 at, bool withBodies = true) {
        // Calling this several times in one test adds to the same scene and does not replace it.
        if (!app->HasActiveScene()) NewScene();
        Engine::SceneObject* model = Make("Model");
        model->GetTransform().SetPosition(at);
        auto* debris = model->AddComponent<SmartFractureDebris>();
        for (int i = 0; i < 8; ++i) {
            Engine::SceneObject* piece = Make("Piece", model);
            piece->GetTransform().SetLocalPosition(
                {(i & 1) * 0.3f - 0.15f, (i & 2) * 0.15f - 0.15f, (i & 4) * 0.075f - 0.15f});
            piece->GetTransform().SetLocalScale({0.25f, 0.25f, 0.25f});
            piece->AddComponent<Engine::MeshRenderer>();
        }
        if (withBodies) debris->MakePieces();
        return debris;
    }
    // Pieces already marked for destruction are skipped, since they may still be listed in the
    // scene.
    int Pieces() {
        int n = 0;
        for (auto* o : scene().AllObjects())
            if (o->Name() == "Piece" && !o->IsBeingDestroyed()) ++n;
        return n;
    }
};

TEST_F(Debris, DefaultDebrisComesLooseFallsAndIsGoneAfterTwoToThreeSeconds) {
    SmartFractureDebris* d = Build({0, 5, 0});
    ASSERT_EQ(d->cachedRbs.size(), 8u);
    Frame();
    // The first frame takes the pieces out of the model, so each one falls on its own.
    for (auto& rb : d->cachedRbs) EXPECT_EQ(rb->GetTransform().Parent(), nullptr);
    const float y = d->cachedRbs[0]->GetTransform().Position().y;
    app->RunFor(0.5f, 0.02f);
    EXPECT_LT(d->cachedRbs[0]->GetTransform().Position().y, y - 0.5f);
    // Piece 0 started at x = -0.15 and must still be near it, so by default nothing blows it
    // sideways.
    EXPECT_NEAR(d->cachedRbs[0]->GetTransform().Position().x, -0.15f, 0.05f);
    // Just over 1.9 s have passed, short of the earliest removal at 2 s; the next run goes past 3
    // s, the latest.
    app->RunFor(1.4f, 0.02f);
    EXPECT_EQ(Pieces(), 8);
    app->RunFor(1.2f, 0.02f);
    EXPECT_EQ(Pieces(), 0);
}

TEST_F(Debris, TheFirstExplosionBlastsThePiecesApartAndLaterOnesDoNothing) {
    SmartFractureDebris* d = Build({0, 0, 0});
    // With the automatic blast off, the first explicit Explode is also the first explosion.
    d->_explodeOnStart = false;
    d->_explosionForce = 8;
    d->_explosionForceRadius = 3;
    Frame();
    // Without gravity, the velocities come from the blast alone.
    for (auto& rb : d->cachedRbs) rb->SetUseGravity(false);
    d->Explode({0, 0, 0});
    d->Explode({5, 0, 0});
    app->StepFrames(2, 0.02f);
    for (auto& rb : d->cachedRbs) {
        // The blast centre is the origin, so a piece's position is also its outward direction and
        // a positive dot product means it is moving away.
        const Vector3 out = rb->GetTransform().Position();
        // Every piece moves outwards from the first centre; the second blast would have pushed
        // all of them towards -x.
        EXPECT_GT(Vector3::Dot(rb->Velocity(), out), 0) << out.x << " " << out.y << " " << out.z;
    }
}

TEST_F(Debris, MakePiecesGivesEveryPieceABodyAndTheChosenCollider) {
    struct Case {
        SmartFractureDebris::ColliderType type;
        const char* expected;
    } cases[] = {{SmartFractureDebris::ColliderType::Box, "BoxCollider"},
                 {SmartFractureDebris::ColliderType::Sphere, "SphereCollider"},
                 {SmartFractureDebris::ColliderType::Mesh, "MeshCollider"}};
    for (auto& c : cases) {
        SmartFractureDebris* d = Build({0, 0, 0}, false);
        d->_debrisFolder = &d->GameObject();
        Engine::SceneObject* first = &d->GetTransform().Children()[0]->GameObject();
        // One piece already has a sphere collider. It must still end up with exactly one collider,
        // of the chosen type.
        first->AddComponent<Engine::SphereCollider>();
        d->_colliderType = c.type;
        d->_debrisMassFactor = 4;
        d->MakePieces();
        ASSERT_EQ(d->cachedRbs.size(), 8u);
        for (Engine::Transform* t : d->GetTransform().Children()) {
            auto colliders = t->GameObject().GetComponents<Engine::Collider>();
            ASSERT_EQ(colliders.size(), 1u);
            EXPECT_NE(Engine::TypeDisplayName(typeid(*colliders[0])).find(c.expected), std::string::npos);
            EXPECT_FLOAT_EQ(t->GameObject().GetComponent<Engine::Rigidbody>()->Mass(), 4);
            // Loose pieces throw no shadows and take none.
            auto* renderer = t->GameObject().GetComponent<Engine::MeshRenderer>();
            EXPECT_FALSE(renderer->castShadows);
            EXPECT_FALSE(renderer->receiveShadows);
        }
    }
    SmartFractureDebris* bare = Build({0, 0, 0}, false);
    bare->_debrisFolder = nullptr;
    try {
        bare->MakePieces();
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Attach debris folder!");
    }
}

TEST_F(Debris, ExplosionApplierBlastsAgainEveryTimeItIsEnabled) {
    NewScene();
    Engine::SceneObject* holder = Make("Blast");
    holder->SetActive(false);
    auto* applier = holder->AddComponent<ExplosionForceApplier>();
    // Both ranges have equal ends, so the random pick is fixed and the speed can be worked out.
    applier->_force = {10, 10};
    applier->_radius = {5, 5};
    Engine::SceneObject* piece = Make("Piece", holder);
    piece->GetTransform().SetLocalPosition({1, 0, 0});
    auto* rb = piece->AddComponent<Engine::Rigidbody>();
    rb->SetUseGravity(false);
    piece->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    holder->SetActive(true);
    Frame(0.02f);
    const float first = rb->Velocity().x;
    // A force over one step: strength × (1 − distance / radius) × step / mass.
    EXPECT_NEAR(first, 10 * 0.8f * 0.02f / rb->Mass(), 0.02f);
    // Switching the component off and on must set off a second blast with no new object.
    applier->SetEnabled(false);
    applier->SetEnabled(true);
    Frame(0.02f);
    // The piece has hardly moved, so the second push is almost as strong as the first and nearly
    // doubles the speed; 1.8 leaves room for the slight loss.
    EXPECT_GT(rb->Velocity().x, first * 1.8f);
}

}  // namespace
}  // namespace Zub::Testing
