/*
 * Checks the components that make copies of templates and those that vary an object at random when
 * it is switched on. The spawner tests count copies by name over simulated time and look at where
 * each copy ends up. The randomiser tests repeat a setup many times, check that every result stays
 * inside its range and, where there is a choice, that each option turns up. These draws are
 * seeded, so a run gives the same results each time.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "src/gameplay/Randomisers.h"
#include "src/gameplay/Spawners.h"
#include "tests/src/gameplay/GameplayTestSupport.h"

namespace Zub::Testing {
namespace {

using Engine::Vector3;
using namespace Gameplay;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class Spawning : public GameplayTest {};

TEST_F(Spawning, TimeSpawnerCopiesAtOnceThenEveryOneToTwoSecondsOfGameTime) {
    Engine::SceneObject* s = Make("Spawner");
    s->GetTransform().SetPosition({1, 2, 3});
    auto* spawner = s->AddComponent<TimeSpawner>();
    spawner->prefab = Puff();
    spawner->_delayBetweenSpawns = {1, 2};
    // A single frame is enough for the first copy, since the spawner does not wait out a delay
    // before it.
    Frame(0.1f);
    ASSERT_EQ(Count("Puff"), 1);
    Engine::SceneObject* first = scene().FindObject("Puff");
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{1, 2, 3}));
    // Copies stand free in the scene, so they do not follow the spawner when it moves.
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);
    app->RunFor(10, 0.1f);
    // Eleven seconds in all: between 1 + 10/2 and 1 + 10/1 copies.
    EXPECT_GE(Count("Puff"), 6);
    EXPECT_LE(Count("Puff"), 11);
    const int before = Count("Puff");
    app->SetTimeScale(0);
    // Five seconds at time scale 0 add no copies, because the delay runs on game time.
    app->RunFor(5, 0.1f);
    EXPECT_EQ(Count("Puff"), before);
    // A disabled spawner makes nothing.
    app->SetTimeScale(1);
    spawner->SetEnabled(false);
    app->RunFor(3, 0.1f);
    EXPECT_EQ(Count("Puff"), before);
}

TEST_F(Spawning, TimeSpawnTriggerSpawnsExactlyOnceAfterItsDelay) {
    Engine::SceneObject* s = Make("Spawner");
    // The trigger only decides when to spawn; the spawner on the same object decides what.
    s->AddComponent<Zub::PrefabSpawner>()->_prefabs = {Puff()};
    s->AddComponent<TimeSpawnTrigger>()->_delayBetweenSpawns = 3;
    // 2.9 s is just short of the delay of 3 s, and the next 0.2 s goes past it.
    app->RunFor(2.9f, 0.1f);
    EXPECT_EQ(Count("Puff"), 0);
    app->RunFor(0.2f, 0.1f);
    EXPECT_EQ(Count("Puff"), 1);
    // More than three further delays pass with no second copy, so the trigger does not repeat.
    app->RunFor(10, 0.1f);
    EXPECT_EQ(Count("Puff"), 1);
    // Copies of a template spawner sit under it at its place, unturned.
    Engine::SceneObject* copy = scene().FindObject("Puff");
    EXPECT_EQ(copy->GetTransform().Parent(), &s->GetTransform());
}

TEST_F(Spawning, CloneSpawnerUsesItsChildrenAsTemplatesAndFailsWithoutThem) {
    Engine::SceneObject* s = Make("Spawner");
    s->GetTransform().SetPosition({0, 1, 0});
    // The spawner is turned by 90 degrees so that a copy taking over its rotation would fail the
    // identity check below.
    s->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    Make("Red", s);
    Make("Blue", s);
    auto* clones = s->AddComponent<CloneSpawner>();
    auto* trigger = s->AddComponent<SpawnTrigger>();
    // The children are collected as templates during this frame, so they have to exist before it.
    Frame();
    ASSERT_EQ(clones->_prefabs.size(), 2u);
    // The fixed seed makes the twenty picks repeatable, so the check that both templates were
    // chosen cannot fail by chance.
    Engine::Random::InitState(7);
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        Engine::SceneObject* copy = trigger->Trigger();
        names.insert(copy->Name());
        EXPECT_EQ(copy->GetTransform().Parent(), &s->GetTransform());
        EXPECT_EQ(copy->GetTransform().Position(), (Vector3{0, 1, 0}));
        EXPECT_NEAR(
            Engine::Quaternion::Angle(copy->GetTransform().Rotation(), Engine::Quaternion::Identity()), 0,
            0.01f);
    }
    EXPECT_EQ(names.size(), 2u);
    // The copies become children of the spawner as well, but must not be taken up as new
    // templates.
    EXPECT_EQ(clones->_prefabs.size(), 2u);

    Engine::SceneObject* empty = Make("Empty");
    empty->AddComponent<CloneSpawner>();
    try {
        // With no children to copy, the spawner fails during its first frame, and the error comes
        // out of the frame call.
        Frame();
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No children in spawner!");
    }
}

TEST_F(Spawning, EmptyTemplateListsAndMissingSpawnersFail) {
    Engine::SceneObject* s = Make("Spawner");
    auto* prefabs = s->AddComponent<Zub::PrefabSpawner>();
    try {
        // An empty list is reported when a template is picked, not when the component is added.
        prefabs->Spawn();
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty list!");
    }
    // This object carries a trigger but no spawner for it to use, which is an error and not a
    // silent no-op.
    auto* lone = Make("Lone")->AddComponent<SpawnTrigger>();
    EXPECT_THROW(lone->Trigger(), std::logic_error);
}

class Randomising : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // Seeded before each test, so the results do not depend on which tests ran earlier.
        Engine::Random::InitState(2024);
    }
    // A fresh inactive object carrying T, switched on to run it.
    template <class T>
    T* Fresh(Engine::SceneObject*& o) {
        // Returns the component and passes the object back through the reference. The object stays
        // inactive, so the caller can set fields and add further components before switching it
        // on.
        o = Make("Thing");
        o->SetActive(false);
        return o->AddComponent<T>();
    }
};

TEST_F(Randomising, ScaleTakesOneFactorOfTheRangeForAllAxes) {
    for (int i = 0; i < 50; ++i) {
        Engine::SceneObject* o;
        auto* r = Fresh<RandomScaleApplier>(o);
        r->_scaleRange = {0.8f, 1.2f};
        // Alternates between multiplying the authored scale and replacing it.
        r->_isRelative = i % 2 == 0;
        // The x axis starts at 2 so that the two modes differ. With a factor of 1.1, the relative
        // mode gives (2.2, 1.1, 1.1) and the absolute one 1.1 on all axes.
        o->GetTransform().SetLocalScale({2, 1, 1});
        o->SetActive(true);
        Frame();
        const Vector3 s = o->GetTransform().LocalScale();
        const float f = s.y;
        EXPECT_GE(f, 0.8f);
        EXPECT_LE(f, 1.2f);
        EXPECT_FLOAT_EQ(s.z, f);
        EXPECT_FLOAT_EQ(s.x, r->_isRelative ? 2 * f : f);
    }
}

TEST_F(Randomising, RotationAndOffsetStayWithinTheAmplitudeOnTheChosenAxes) {
    for (int i = 0; i < 50; ++i) {
        Engine::SceneObject* o;
        auto* rot = Fresh<RandomRotationApplier>(o);
        rot->_amplitude = 30;
        rot->_axes = {0, 1, 0};
        auto* swift = o->AddComponent<RandomSwiftApplier>();
        swift->_amplitude = 2;
        // Each axis value scales the amplitude: x may move by up to 2 × 1 = 2, z by up to 2 × 0.5
        // = 1, and y not at all.
        swift->_axes = {1, 0, 0.5f};
        o->GetTransform().SetPosition({10, 0, 0});
        o->SetActive(true);
        Frame();
        const Vector3 p = o->GetTransform().Position();
        EXPECT_LE(std::abs(p.x - 10), 2);
        EXPECT_EQ(p.y, 0);
        EXPECT_LE(std::abs(p.z), 1);
        const Vector3 forward = o->GetTransform().Forward();
        // A turn about y alone keeps the forward direction level.
        EXPECT_NEAR(forward.y, 0, 1e-4f);
        EXPECT_LE(Engine::Quaternion::Angle(o->GetTransform().Rotation(), Engine::Quaternion::Identity()),
                  30.01f);
    }
}

TEST_F(Randomising, ForcesAlongOneAxisPushOnlyUpOrDown) {
    int up = 0, down = 0;
    for (int i = 0; i < 40; ++i) {
        Engine::SceneObject* o;
        auto* f = Fresh<RandomForcesApplier>(o);
        f->_forceRange = 5;
        f->_forceAxes = {0, 1, 0};
        f->_torqueRange = 0;
        auto* rb = o->AddComponent<Engine::Rigidbody>();
        rb->SetUseGravity(false);
        o->AddComponent<Engine::SphereCollider>();
        // Objects from earlier rounds stay in the scene, so each one is placed 3 further along to
        // keep the colliders from touching.
        o->GetTransform().SetPosition({i * 3.0f, 0, 0});
        o->SetActive(true);
        Frame(0.02f);
        const Vector3 v = rb->Velocity();
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.z, 0);
        // The bound has no time step in it: a push of up to 5 changes the speed by at most 5 /
        // mass, as an impulse does.
        EXPECT_LE(std::abs(v.y), 5 / rb->Mass() + 1e-4f);
        (v.y > 0 ? up : down)++;
    }
    // Both directions must turn up more than five times in 40 draws, so a force that always points
    // one way would fail.
    EXPECT_GT(up, 5);
    EXPECT_GT(down, 5);
}

TEST_F(Randomising, ChildrenSwitcherLeavesExactlyOneChildOn) {
    std::set<std::string> chosen;
    for (int i = 0; i < 20; ++i) {
        Engine::SceneObject* o;
        auto* sw = Fresh<Zub::RandomChildrenSwitcher>(o);
        // The children are made before the object is switched on, so the switcher has all three to
        // choose from.
        for (const char* n : {"A", "B", "C"}) Make(n, o);
        o->SetActive(true);
        Frame();
        int on = 0;
        // Adds 1 for each active child, so the sum is the number left on.
        for (auto* c : o->GetTransform().Children()) on += c->GameObject().ActiveSelf();
        EXPECT_EQ(on, 1);
        ASSERT_NE(sw->ActiveChild(), nullptr);
        EXPECT_TRUE(sw->ActiveChild()->ActiveSelf());
        chosen.insert(sw->ActiveChild()->Name());
    }
    EXPECT_EQ(chosen.size(), 3u);
}

TEST_F(Randomising, MaterialApplierDressesTheMeshAndPicksAgainOnF) {
    WriteAsset("Materials/Red.json", R"({"type": "Material", "color": [1, 0, 0, 1]})");
    WriteAsset("Materials/Blue.json", R"({"type": "Material", "color": [0, 0, 1, 1]})");
    Engine::SceneObject* o;
    auto* m = Fresh<Zub::RandomMaterialApplier>(o);
    m->_materials = {app->Assets().Load<Engine::Material>("Materials/Red"),
                     app->Assets().Load<Engine::Material>("Materials/Blue")};
    auto* renderer = o->AddComponent<Engine::MeshRenderer>();
    // Green matches neither material, so a renderer the component never touched would fail the
    // comparison.
    renderer->color = {0, 1, 0, 1};
    o->SetActive(true);
    Frame();
    ASSERT_NE(m->Applied(), nullptr);
    EXPECT_EQ(renderer->color, m->Applied()->color);
    Engine::ScriptedInput script;
    app->GetInput().SetSource(&script);
    // Starts with the material chosen at activation, so that first pick counts too.
    std::set<const Engine::Material*> seen{m->Applied()};
    for (int i = 0; i < 12; ++i) {
        // The key goes down on the next frame and up on the one after. Stepping three frames
        // covers both, so each round is a separate press.
        script.KeyDownAt(app->FrameCount() + 1, Engine::KeyCode::F)
            .KeyUpAt(app->FrameCount() + 2, Engine::KeyCode::F);
        Frames(3);
        seen.insert(m->Applied());
        EXPECT_EQ(renderer->color, m->Applied()->color);
    }
    // The script is a local variable, so the input must let go of it before the test ends.
    app->GetInput().SetSource(nullptr);
    EXPECT_EQ(seen.size(), 2u);

    Engine::SceneObject* bare;
    Fresh<Zub::RandomMaterialApplier>(bare);
    try {
        // The material list was left empty, so there is nothing to pick. Activation and the frame
        // are both inside the try, so the error is caught from either.
        bare->SetActive(true);
        Frame();
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty array!");
    }
}

}  // namespace
}  // namespace Zub::Testing
