/*
 * Checks two kinds of object pool through the public calls that gameplay code would use. The first
 * is a hub that keeps one pool per kind, grows it in steps and takes copies back after a lifetime;
 * the second is a fixed ring that hands out the same copies in turn. The fixture writes a small
 * prefab, registers kinds as assets and builds the hub while its object is inactive, so its
 * settings are in place before activation. From there the tests spawn, step frames and compare
 * idle counts with worked-out values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/gameplay/ObjectPool.h"
#include "src/gameplay/Pool.h"
#include "src/gameplay/PoolHub.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

// A template of a coin (a PoolMember with a child) and kinds made in code.
class PoolTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("Pools/Coin.json", R"({"type": "Prefab", "objects": [
            {"id": "root", "name": "Coin", "components": [{"type": "PoolMember"}]},
            {"id": "shine", "name": "Shine", "parent": "root"}
        ]})");
        NewScene("Pools");
    }
    // Builds a kind and hands it to the asset database, which takes the unique_ptr, so the
    // returned pointer does not own it. The defaults mean a growth step of 10 and, with a lifetime
    // of 0, copies that are not taken back.
    PoolType* Kind(const std::string& name, int size, int sizeUp = 10, float lifetime = 0) {
        auto t = std::make_unique<PoolType>();
        t->poolName = name;
        t->prefab = app->Assets().Load<Engine::Prefab>("Pools/Coin");
        t->size = size;
        t->sizeUp = sizeUp;
        t->lifetime = lifetime;
        return static_cast<PoolType*>(app->Assets().Add("Pools/" + name, std::move(t)));
    }
    // The object is switched off before the hub is added and on again only once the list and the
    // dedicated flag are filled. Adding the hub to an active object could let it start with
    // neither set.
    PoolHub* Hub(std::vector<PoolType*> kinds = {}, bool dedicated = false) {
        Engine::SceneObject* o = Make("Hub");
        o->SetActive(false);
        auto* hub = o->AddComponent<PoolHub>();
        hub->_createPoolAsDedicatedObjects = dedicated;
        for (PoolType* k : kinds) hub->_poolTypes.emplace_back(k);
        o->SetActive(true);
        return hub;
    }
};

TEST_F(PoolTest, ASizeZeroKindMakesNothingUpFrontAndItsFirstSpawnMakesABatch) {
    PoolType* coins = Kind("Coins", 0);
    PoolHub* hub = Hub({coins});
    Pool* pool = hub->PoolOf(coins);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IdleCount(), 0);
    Engine::SceneObject* c = hub->Spawn(coins, {1, 2, 3});
    // The empty pool makes its default step of 10 copies and hands one out, which leaves 9.
    EXPECT_EQ(pool->IdleCount(), 9);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_EQ(c->GetTransform().Position(), Engine::Vector3(1, 2, 3));
    // The copy carries its kind on its PoolMember, so it can be traced back to its pool type.
    EXPECT_EQ(c->GetComponent<PoolMember>()->_poolType.Get(), coins);
}

TEST_F(PoolTest, APoolGrowsByItsStepWhenEmptyAndNeverGetsCopiesBackWithoutALifetime) {
    PoolType* coins = Kind("Coins", 3, 2);
    PoolHub* hub = Hub({coins});
    Pool* pool = hub->PoolOf(coins);
    // With size 3 and step 2, the first three spawns leave 2, 1 and 0. The fourth finds the pool
    // empty, adds 2 and takes 1, leaving 1; the fifth leaves 0 and the sixth grows it again to
    // leave 1.
    const std::vector<int> idleAfter = {2, 1, 0, 1, 0, 1};
    for (size_t i = 0; i < idleAfter.size(); ++i) {
        hub->Spawn(coins, {});
        EXPECT_EQ(pool->IdleCount(), idleAfter[i]) << "after spawn " << i + 1;
    }
    // 600 frames of 0.02 s are 12 seconds, and still none of the six copies in use returns.
    Frames(600, 0.02f);
    EXPECT_EQ(pool->IdleCount(), 1);
    // 3 + 2 + 2 = 7 copies have been made by now, yet AllCount is expected to stay at the starting
    // size of 3.
    EXPECT_EQ(pool->AllCount(), 3);
}

TEST_F(PoolTest, ACopyComesBackAfterItsLifetimeInRealTimeEvenWhilePaused) {
    PoolType* coins = Kind("Coins", 1, 10, 1.5f);
    PoolHub* hub = Hub({coins});
    Pool* pool = hub->PoolOf(coins);
    // With game time stopped, only a lifetime counted in real time can run out.
    app->SetTimeScale(0);
    Engine::SceneObject* c = hub->Spawn(coins, {});
    c->GetTransform().SetLocalScale({2, 2, 2});
    c->GetTransform().SetRotation(Engine::Quaternion::Euler({0, 90, 0}));
    Engine::Tweens::Move(c->GetTransform(), {5, 0, 0}, 10);
    Frames(70, 0.02f);  // 1.4 s
    EXPECT_TRUE(c->ActiveSelf());
    // 76 frames in all make 1.52 s, just past the lifetime of 1.5 s.
    Frames(6, 0.02f);
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(pool->IdleCount(), 1);
    // The move was to last 10 seconds, so its absence here means the return ended it. A tween left
    // running would drag the copy away from its next spawn position.
    EXPECT_FALSE(Engine::Tweens::IsTweening(static_cast<const Engine::Object*>(&c->GetTransform())));
    // Handed out again, it keeps the rotation and scale of its last use; only the position is set.
    Engine::SceneObject* again = hub->Spawn(coins, {0, 1, 0});
    EXPECT_EQ(again, c);
    EXPECT_EQ(again->GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
    EXPECT_NEAR(again->GetTransform().EulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(again->GetTransform().Position(), Engine::Vector3(0, 1, 0));
}

TEST_F(PoolTest, AnUnlistedKindGetsItsPoolOnItsFirstSpawn) {
    // Runs once with pools placed on the hub's own object and once with a separate object for each
    // pool. Each pass gets a new scene and a differently named kind, so nothing carries over from
    // the first.
    for (bool dedicated : {false, true}) {
        NewScene("Pools");
        PoolType* sparks = Kind(dedicated ? "Sparks" : "Flashes", 4);
        PoolHub* hub = Hub({}, dedicated);
        EXPECT_EQ(hub->PoolCount(), 0u);
        hub->Spawn(sparks, {});
        // The hub adds the unknown kind to its own list, just as if it had been set up there.
        ASSERT_EQ(hub->_poolTypes.size(), 1u);
        EXPECT_EQ(hub->_poolTypes[0].Get(), sparks);
        Pool* pool = hub->PoolOf(sparks);
        ASSERT_NE(pool, nullptr);
        // The new pool starts with its full size of 4, and the spawn takes one.
        EXPECT_EQ(pool->IdleCount(), 3);
        EXPECT_EQ(&pool->GameObject() == &hub->GameObject(), !dedicated);
        if (dedicated) {
            EXPECT_EQ(pool->GameObject().Name(), "Sparks");
            EXPECT_EQ(pool->GetTransform().Parent(), &hub->GetTransform());
        }
        // A second spawn must find the pool made by the first and not make another.
        hub->Spawn(sparks, {});
        EXPECT_EQ(hub->PoolCount(), 1u);
    }
}

TEST_F(PoolTest, HandPlacedPoolsRegisterUnderTheHubAndAKindMayHaveOnlyOne) {
    PoolType* coins = Kind("Coins", 2);
    Engine::SceneObject* o = Make("Hub");
    o->SetActive(false);
    Engine::SceneObject* child = Make("Coins pool", o);
    // The kind is assigned while the parent is inactive, so the pool already knows it when the hub
    // is switched on.
    child->AddComponent<Pool>()->_poolType = coins;
    auto* hub = o->AddComponent<PoolHub>();
    o->SetActive(true);
    EXPECT_EQ(hub->_manualSetupPools.size(), 1u);
    ASSERT_NE(hub->PoolOf(coins), nullptr);
    EXPECT_EQ(hub->PoolOf(coins)->IdleCount(), 2);
    EXPECT_EQ(Core::CommonGameplayFacade::_poolHub(), hub);

    NewScene("Twice");
    Engine::SceneObject* h = Make("Hub");
    h->SetActive(false);
    Make("Coins pool", h)->AddComponent<Pool>()->_poolType = coins;
    // The kind now has a hand-placed pool and is also listed on the hub, which would give it two
    // pools.
    h->AddComponent<PoolHub>()->_poolTypes.emplace_back(coins);
    try {
        // Activation itself must throw, so the error reaches the caller without a frame being run.
        // If it does not, FAIL records the failure and leaves the test.
        h->SetActive(true);
        FAIL() << "a second pool of one kind was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Coins"), std::string::npos) << e.what();
    }
}

TEST_F(PoolTest, AnEmptyPoolThatMayNotGrowRefusesToSpawn) {
    // A step of 0 forbids growth: the only copy goes out with the first spawn and the second one
    // throws.
    PoolType* coins = Kind("Coins", 1, 0);
    PoolHub* hub = Hub({coins});
    hub->Spawn(coins, {});
    EXPECT_THROW(hub->Spawn(coins, {}), std::runtime_error);
    // Made by hand because Kind always assigns the coin prefab, and this kind must have none.
    auto t = std::make_unique<PoolType>();
    t->poolName = "Empty";
    t->size = 1;
    auto* noTemplate = static_cast<PoolType*>(app->Assets().Add("Pools/Empty", std::move(t)));
    try {
        hub->Spawn(noTemplate, {});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pool type 'Empty' has no prefab");
    }
}

TEST_F(PoolTest, ARoundRobinPoolHandsOutItsRingInTurnWithItsMotionStopped) {
    Engine::SceneObject* o = Make("Ring");
    auto* ring = o->AddComponent<Gameplay::ObjectPool>();
    try {
        // A ring has no copies until Init has run, so spawning before that must throw.
        ring->Spawn();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Object pool isn't initialized!");
    }
    Engine::SceneObject* templ = Make("Ball");
    templ->AddComponent<Engine::Rigidbody>();
    ring->Init(templ, 2);
    Engine::SceneObject* a = ring->Spawn();
    Engine::SceneObject* b = ring->Spawn();
    EXPECT_NE(a, b);
    a->GetComponent<Engine::Rigidbody>()->SetVelocity({0, 5, 0});
    // The ring holds two copies, so the third spawn comes round to the first one even though
    // nobody gave it back.
    EXPECT_EQ(ring->Spawn(), a);
    // The velocity set above has to be cleared on reuse, or the ball would carry on with its old
    // motion.
    EXPECT_EQ(a->GetComponent<Engine::Rigidbody>()->Velocity(), Engine::Vector3());
    EXPECT_EQ(ring->Spawn(), b);
    // A new ring replaces the old copies; a ring of none has nothing to give.
    Engine::Ref<Engine::SceneObject> old(a);
    ring->Init(templ, 0);
    Frame();
    EXPECT_FALSE(old);
    EXPECT_THROW(ring->Spawn(), std::runtime_error);
}

// The ring's copies stand where their template stands, whatever the ring's own placement: a live
// object where it is in the world, an asset where its root is authored.
TEST_F(PoolTest, ARoundRobinPoolsCopiesKeepTheirTemplatesWorldPlacement) {
    WriteAsset("Pools/Marker.json", R"({"type": "Prefab", "objects": [
        {"id": "root", "name": "Marker", "position": [3, 4, 5], "rotation": [0, 30, 0], "scale": [2, 2, 2]}
    ]})");
    Engine::SceneObject* live = Make("Live");
    live->GetTransform().SetPosition({3, 4, 5});
    live->GetTransform().SetEulerAngles({0, 30, 0});
    live->GetTransform().SetLocalScale({2, 2, 2});
    struct Case {
        const char* what;
        // Typed as the common base because Init takes either a live scene object or a prefab
        // asset.
        Engine::Object* templ;
    };
    Engine::Object* asset = app->Assets().Load<Engine::Prefab>("Pools/Marker");
    for (const Case& c : {Case{"live object", live}, Case{"asset", asset}}) {
        SCOPED_TRACE(c.what);
        Engine::SceneObject* o = Make("Ring");
        // The ring is moved, turned and shrunk so that copying the template's local values would
        // show up as an error. A local scale of 2 under this parent's 0.5, for example, would come
        // out as 1 in the world and not 2.
        o->GetTransform().SetPosition({10, 0, 0});
        o->GetTransform().SetEulerAngles({0, 0, 90});
        o->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto* ring = o->AddComponent<Gameplay::ObjectPool>();
        ring->Init(c.templ, 2);
        Engine::Transform& copy = ring->Spawn()->GetTransform();
        EXPECT_EQ(copy.Parent(), &o->GetTransform());
        const Engine::Vector3 p = copy.Position(), s = copy.LossyScale();
        EXPECT_NEAR(p.x, 3, 1e-4f);
        EXPECT_NEAR(p.y, 4, 1e-4f);
        EXPECT_NEAR(p.z, 5, 1e-4f);
        EXPECT_LT(Engine::Quaternion::Angle(copy.Rotation(), Engine::Quaternion::Euler(0, 30, 0)), 0.01f);
        EXPECT_NEAR(s.x, 2, 1e-4f);
        EXPECT_NEAR(s.y, 2, 1e-4f);
    }
}

}  // namespace
}  // namespace Zub::Testing
