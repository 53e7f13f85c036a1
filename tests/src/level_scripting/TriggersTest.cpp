/*
 * Checks the components that watch a scene and raise events: distance and collider triggers, a
 * view cone, pooled delayed events, and a line that follows objects. Each test places objects,
 * steps frames so the components can look at them, and counts listener calls. The distance and
 * collider triggers are one-shot, whereas the cone raises its event in each frame of detection, so
 * the expected counts depend on the number of frames stepped. The view cone tests share a guard, a
 * target and a counter set up by one fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "src/level_scripting/ColliderEventTriggerTolvar.h"
#include "src/level_scripting/DelayedEventTolvar.h"
#include "src/level_scripting/LineRendererFromGos.h"
#include "src/level_scripting/RangedTriggerEvent.h"
#include "src/level_scripting/ViewConeTolvar.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

class Triggers : public Engine::Testing::EngineTest {};

// The sensor stands at the origin. At 2.01 it stays quiet and at exactly 2 it fires, so the range
// is inclusive. Leaving to 9 and coming back to 1 must not fire it again.
TEST_F(Triggers, ARangedTriggerFiresOnceAtItsRange) {
    SceneObject* target = Make("Target");
    auto* r = Make("Sensor")->AddComponent<RangedTriggerEvent>();
    r->targetObj = target;
    r->range = 2;
    int fired = 0;
    r->eventtotrigger.AddListener([&] { ++fired; });
    target->GetTransform().SetPosition({0, 0, 2.01f});
    Frame();
    EXPECT_EQ(fired, 0);
    target->GetTransform().SetPosition({0, 0, 2});
    Frame();
    EXPECT_EQ(fired, 1);
    target->GetTransform().SetPosition({0, 0, 9});
    Frame();
    target->GetTransform().SetPosition({0, 0, 1});
    Frames(3);
    EXPECT_EQ(fired, 1);
}

TEST_F(Triggers, AColliderTriggerWaitsForTheRightTagAndFiresOnce) {
    SceneObject* volume = Make("Plate");
    volume->AddComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    auto* t = volume->AddComponent<ColliderEventTriggerTolvar>();
    t->useTag = true;
    t->tag = "Player";
    t->playParticle = true;
    t->particleToPlay = Make("Burst")->AddComponent<Engine::ParticleSystem>();
    // Without this the system might already be playing when the scene starts, and IsPlaying below
    // would not show that the trigger started it.
    t->particleToPlay->playOnAwake = false;
    int fired = 0;
    t->eventOnTrigger.AddListener([&] { ++fired; });
    // Creates a tagged character 4 units before the plate. It starts outside the volume, so a
    // later Move by 4 along Z takes it in and produces an enter event.
    auto walker = [&](const char* tag) {
        SceneObject* o = Make(tag);
        o->SetTag(tag);
        o->GetTransform().SetPosition({0, 0, -4});
        return o->AddComponent<Engine::CharacterController>();
    };
    Engine::CharacterController* stranger = walker("Enemy");
    Frame();
    // A wrong tag must neither fire the event nor use up the single shot. The stranger is then
    // moved out again, so the player enters an empty volume.
    stranger->Move({0, 0, 4});
    Frames(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(t->triggered) << "stays armed";
    stranger->Move({0, 0, -4});
    Engine::CharacterController* player = walker("Player");
    Frame();
    player->Move({0, 0, 4});
    Frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->particleToPlay->IsPlaying());
    // Leaving and entering a second time produces another contact, which the spent trigger
    // ignores.
    player->Move({0, 0, -4});
    Frames(2);
    player->Move({0, 0, 4});
    Frames(2);
    EXPECT_EQ(fired, 1);
}

// Puts a guard 1 unit above the ground, looking along +Z, with a 90 degree cone of range 10, so 45
// degrees to either side. The cone's visual and image are children of the guard, and `found`
// counts how often the finding event was raised.
class Cone : public Triggers {
protected:
    void SetUp() override {
        Triggers::SetUp();
        target = Make("Thief");
        SceneObject* guard = Make("Guard");
        guard->GetTransform().SetPosition({0, 1, 0});
        cone = guard->AddComponent<ViewConeTolvar>();
        cone->targetObj = target;
        cone->angle = 90;
        cone->range = 10;
        cone->colorIdle = Engine::Color{1, 1, 0, 1};
        cone->colorAlert = Engine::Color{1, 0, 0, 1};
        visual = Make("Cone Visual", guard);
        cone->coneObj = visual;
        cone->coneImage = Make("Cone Image", visual)->AddComponent<Engine::Image>();
        cone->eventToFireAtFinding.AddListener([this] { ++found; });
    }
    // A point `degrees` to the left of the cone's forward, `distance` away on the ground.
    void Place(float degrees, float distance, float height = 0) {
        // The sign flip puts positive degrees on the left: Place(90, 5) gives sin(-90) * 5 = -5
        // for x and 0 for z.
        const float a = -degrees * Engine::Mathf::Deg2Rad;
        target->GetTransform().SetPosition({std::sin(a) * distance, height, std::cos(a) * distance});
    }
    SceneObject* target = nullptr;
    SceneObject* visual = nullptr;
    ViewConeTolvar* cone = nullptr;
    int found = 0;
};

// The cases sit just either side of each limit: 44 and 46 degrees around the half angle of 45, and
// 9.9 and 10.1 around the range. The target 50 units up is still seen because only its ground
// distance of 5 counts, though it is far more than 10 away in space.
TEST_F(Cone, SeesInsideItsAngleAndRangeJudgedOnTheGround) {
    struct Case {
        const char* what;
        float degrees, distance, height;
        bool seen;
    };
    const std::vector<Case> cases = {
        {"44 degrees left", 44, 5, 0, true},
        {"46 degrees left", 46, 5, 0, false},
        {"44 degrees right", -44, 5, 0, true},
        {"behind", 180, 2, 0, false},
        {"at the range", 0, 9.9f, 0, true},
        {"past the range", 0, 10.1f, 0, false},
        {"far above, straight ahead", 0, 5, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so that 3 stands for one event in each of the three frames,
        // beginning with the first frame after the move.
        found = 0;
        Place(c.degrees, c.distance, c.height);
        Frames(3);
        EXPECT_EQ(cone->targetObjInRange, c.seen);
        EXPECT_EQ(found, c.seen ? 3 : 0) << "the finding list runs in every frame of detection";
        EXPECT_EQ(cone->coneImage->color, c.seen ? cone->colorAlert : cone->colorIdle);
    }
    Place(30, 5);
    Frame();
    EXPECT_NEAR(cone->angleCalculated, -30, 0.01f) << "negative to the left";
}

// Guard and target are both at height 1 with the wall between them at z = 3, so the line of sight
// runs straight through it. Each step then changes one condition: trigger flag, layer mask, or the
// wall's existence.
TEST_F(Cone, WallsHideTheTargetAndDisablingStopsDetection) {
    Place(0, 6, 1);
    SceneObject* wall = Make("Wall");
    wall->GetTransform().SetPosition({0, 1, 3});
    wall->GetTransform().SetLocalScale({4, 3, 0.3f});
    auto* box = wall->AddComponent<Engine::BoxCollider>();
    Frames(2);
    EXPECT_FALSE(cone->targetObjInRange) << "behind a wall";
    box->SetIsTrigger(true);
    Frames(2);
    EXPECT_TRUE(cone->targetObjInRange) << "a trigger volume is no wall";
    box->SetIsTrigger(false);
    target->AddComponent<Engine::BoxCollider>();
    // An empty mask leaves the sight check with no layer to hit, so the solid wall stops counting.
    cone->wallLayers = 0;
    Frames(2);
    EXPECT_TRUE(cone->targetObjInRange) << "no wall layers: sees through";
    // The target's own collider never hides it.
    cone->wallLayers = Engine::Physics::DefaultRaycastLayers;
    Engine::DestroyImmediate(wall);
    Frames(2);
    EXPECT_TRUE(cone->targetObjInRange);

    found = 0;
    // Switches off the detection and hides the visual. EnableConeVisual brings back only the
    // visual, so a guard can show its cone and still find nothing.
    cone->DisableViewConeDetection();
    EXPECT_FALSE(visual->ActiveSelf());
    Frames(3);
    EXPECT_EQ(found, 0);
    cone->EnableConeVisual();
    EXPECT_TRUE(visual->ActiveSelf());
    EXPECT_TRUE(cone->disableDetection);
    Frames(3);
    EXPECT_EQ(found, 0);
}

// The cone calls the guilt check in every frame of detection, and the check passes it on only
// while the target is guilty. Two frames before, two during and two after the guilty spell
// therefore add 0, 2 and 0 punishments.
TEST_F(Cone, OnlyTheGuiltyArePunished) {
    auto* guilt = target->AddComponent<ViewConeTargetObjGuilty>();
    int punished = 0;
    guilt->punishmentEvent.AddListener([&] { ++punished; });
    cone->eventToFireAtFinding.AddCall(guilt, "CheckBabyGuiltyOrNot");
    Place(0, 5);
    Frames(2);
    EXPECT_EQ(punished, 0);
    guilt->MakeBabyGuilty();
    Frames(2);
    EXPECT_EQ(punished, 2);
    guilt->MakeBabyNotGuilty();
    Frames(2);
    EXPECT_EQ(punished, 2);
}

// Four requests meet a pool of two entries: the first two take a and b, and the others get copies
// made from delayedEvent, parented to the spawner at its position. Each action must run once, so a
// copy must not carry over the action its busy source is holding.
TEST_F(Triggers, DelayedEventsReuseFreeEntriesAndOtherwiseMakeCopies) {
    SceneObject* spawnerObj = Make("Spawner");
    spawnerObj->GetTransform().SetPosition({3, 0, 0});
    auto* spawner = spawnerObj->AddComponent<DelayedEventTolvarSpawner>();
    // The shared instance is set as soon as the component is added, before a frame has run.
    EXPECT_EQ(DelayedEventTolvarSpawner::instance.Get(), spawner);
    auto entry = [&] {
        SceneObject* o = Make("Delayed");
        auto* d = o->AddComponent<DelayedEventTolvar>();
        d->transitionFromToRuntime = o->AddComponent<TransitionFromToRuntime>();
        return d;
    };
    DelayedEventTolvar* a = entry();
    DelayedEventTolvar* b = entry();
    spawner->delayedEvent = a;
    spawner->delayedEventsList = {a, b};
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        spawner->DelayedEventInitiate([&order, i] { order.push_back(i); }, 0.5f + 0.1f * i);
    EXPECT_EQ(spawnerObj->GetTransform().ChildCount(), 2)
        << "two copies for the two calls that found no free entry";
    for (Engine::Transform* c : spawnerObj->GetTransform().Children())
        EXPECT_EQ(c->Position(), (Vector3{3, 0, 0}));
    // The delays are 0.5, 0.6, 0.7 and 0.8 s. Nothing may run by 0.4 s, and by 1.1 s all four have
    // run, shortest delay first.
    Frames(4, 0.1f);
    EXPECT_TRUE(order.empty());
    Frames(7, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    // A shut-down entry cancels what it holds.
    int late = 0;
    a->StartDelayedEvent([&] { ++late; }, 0.3f, nullptr, nullptr);
    // The frames below cover a full second, well past the 0.3 s delay, so a count of 0 means
    // cancelled and not merely postponed.
    a->ShutDownDelayedEvent();
    Frames(10, 0.1f);
    EXPECT_EQ(late, 0);
}

// Moves a point after the line has been built, which shows that positions are read again each
// frame and not just once at the start.
TEST_F(Triggers, ALineRunsThroughItsObjectsAsTheyMove) {
    SceneObject* p0 = Make("P0");
    SceneObject* p1 = Make("P1");
    p1->GetTransform().SetPosition({1, 0, 0});
    SceneObject* lineObj = Make("Line");
    auto* line = lineObj->AddComponent<Engine::LineRenderer>();
    auto* from = lineObj->AddComponent<LineRendererFromGos>();
    from->lineRenderer = line;
    from->pointGos = {p0, p1};
    Frame();
    ASSERT_EQ(line->PositionCount(), 2);
    p1->GetTransform().SetPosition({4, 2, 0});
    Frame();
    EXPECT_EQ(line->positions[1], (Vector3{4, 2, 0}));
}

}  // namespace
