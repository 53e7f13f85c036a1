/*
 * Plays a gatherer's round on a small field: search for a pile, walk there, harvest, carry the
 * load to the stockpile, and flee when a beast comes near. SetUp builds the field, and the tests
 * add gatherers or beasts and step frames. Progress is read from state names, loads, animator
 * parameters and labels, with RunUntil where the exact frame of a change does not matter. Objects
 * that need their parts or fields in place first are built inactive and switched on when complete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetDatabase.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/WorldText.h"
#include "src/ai/gathering/Beast.h"
#include "src/ai/gathering/EnemyDetector.h"
#include "src/ai/gathering/GatherableResource.h"
#include "src/ai/gathering/GatheredText.h"
#include "src/ai/gathering/Gatherer.h"
#include "src/ai/gathering/StockPile.h"
#include "src/ai/gathering/WoodDropper.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

// A 30 x 30 field: a stockpile in the west, one pile in the east, a gatherer between them.
class GatherersTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("Piles/Wood.json", R"({"type": "Prefab", "objects": [{"id": "w", "name": "Dropped Wood",
            "components": [{"type": "GatherableResource"}]}]})");
        // One controller serves both kinds of object: the gatherer's animator uses Speed and Flee,
        // the stockpile's uses Pct.
        WriteAsset("Animations/Gatherer.json", R"({"type": "AnimatorController", "parameters": [
            {"name": "Speed", "type": "Float"}, {"name": "Harvest", "type": "Trigger"},
            {"name": "Flee", "type": "Bool"}, {"name": "Pct", "type": "Float"}]})");
        Start();
        NewScene();
        SceneObject* floor = Make("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the other objects
        // stand.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({30, 1, 30});

        SceneObject* stock = Make("Stockpile");
        stock->GetTransform().SetPosition({-8, 0, 0});
        stockAnimator = Animated(stock);
        SceneObject* stockLabel = Make("Stock Label");
        stockText = stockLabel->AddComponent<Engine::WorldText>();
        // The stockpile is switched off while its component is added, so the label is already
        // assigned when it comes alive.
        stock->SetActive(false);
        pile = stock->AddComponent<StockPile>();
        pile->_stockpileText = stockText;
        stock->SetActive(true);

        dropper = Make("Dropper")->AddComponent<WoodDropper>();
        dropper->_prefab = app->Assets().Load<Engine::Prefab>("Piles/Wood");

        SceneObject* p = Make("Pile");
        p->GetTransform().SetPosition({6, 0, 0});
        wood = p->AddComponent<GatherableResource>();
    }
    Engine::Animator* Animated(SceneObject* o) {
        auto* a = o->AddComponent<Engine::Animator>();
        a->SetController(app->Assets().Load<Engine::AnimatorController>("Animations/Gatherer"));
        return a;
    }
    // Puts the gatherer together while inactive, so that Gatherer starts with its agent, animator,
    // particles and label present. The fixture's animator, particles and loadText then refer to
    // the gatherer made last.
    Gatherer* MakeGatherer(Vector3 at) {
        SceneObject* o = Make("Gatherer");
        o->SetActive(false);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::NavMeshAgent>();
        o->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<Engine::SphereCollider>()->SetIsTrigger(true);
        // The trigger's radius is the distance at which a beast is noticed. The flight test
        // depends on it: 1.5 units away is inside, the beast's first place is well outside.
        o->GetComponent<Engine::SphereCollider>()->SetRadius(3);
        animator = Animated(o);
        SceneObject* puff = Make("Puff", o);
        particles = puff->AddComponent<Engine::ParticleSystem>();
        // Kept silent at the start, so that particles playing later can only come from the flight.
        particles->playOnAwake = false;
        SceneObject* label = Make("Load", o);
        loadText = label->AddComponent<Engine::WorldText>();
        label->AddComponent<GatheredText>();
        // No EnemyDetector is added here, yet the tests fetch one from the same object: it comes
        // along with Gatherer.
        auto* g = o->AddComponent<Gatherer>();
        o->SetActive(true);
        return g;
    }
    // Steps frames until the condition holds; false after `seconds` without it.
    template <class F>
    bool RunUntil(F&& condition, float seconds) {
        // The condition is asked before each frame, so one that already holds costs no time, and
        // once more after the last frame. Time is counted in steps of 1/60 s, the length of a
        // default frame.
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    StockPile* pile = nullptr;
    Engine::WorldText* stockText = nullptr;
    Engine::Animator* stockAnimator = nullptr;
    WoodDropper* dropper = nullptr;
    GatherableResource* wood = nullptr;
    // This and the next two pointers stay null until MakeGatherer() has run.
    Engine::Animator* animator = nullptr;
    Engine::ParticleSystem* particles = nullptr;
    Engine::WorldText* loadText = nullptr;
};

TEST_F(GatherersTest, AGathererHarvestsAFullLoadAndStocksItUnitByUnit) {
    EXPECT_EQ(stockText->text, "1/2000");
    Gatherer* g = MakeGatherer({0, 0, 0});
    // The first tick chooses the pile, the next one sets off.
    Frame();
    EXPECT_EQ(g->StateName(), "SearchForResource");
    Frame();
    EXPECT_EQ(g->StateName(), "MoveToSelectedResource");
    EXPECT_EQ(g->Target(), wood);
    EXPECT_EQ(animator->GetFloat("Speed"), 1);
    ASSERT_TRUE(RunUntil([&] { return g->StateName() == "HarvestResource"; }, 5));
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_LT(Vector3::Distance(g->GetTransform().Position(), wood->GetTransform().Position()), 1);

    // Three units a second; the pile shrinks with every take and is 5 % of its size before the last.
    float harvestStart = static_cast<float>(app->Time());
    // A full pile holds 20, so 19 taken leave 1/20, the scale of 0.05 expected below. The pile
    // must still be active at this point; the last take switches it off.
    ASSERT_TRUE(RunUntil([&] { return g->Gathered() == 19; }, 8));
    EXPECT_NEAR(wood->GetTransform().LocalScale().x, 0.05f, 1e-4f);
    EXPECT_TRUE(wood->GameObject().ActiveSelf());
    EXPECT_EQ(loadText->text, "19");
    ASSERT_TRUE(RunUntil([&] { return g->Gathered() == 20; }, 1));
    // The first unit is taken as harvesting begins, so 20 units span only 19 intervals of a third
    // of a second, about 6.33 s.
    EXPECT_NEAR(static_cast<float>(app->Time()) - harvestStart, 19.0f / 3, 0.1f);
    EXPECT_FALSE(wood->GameObject().ActiveSelf());
    Frame();
    EXPECT_EQ(g->StateName(), "ReturnToStockpile");
    EXPECT_EQ(g->StockPile(), pile);

    ASSERT_TRUE(RunUntil([&] { return g->StateName() == "PlaceResourcesInStockpile"; }, 8));
    // One unit per frame, counting up from the stockpile's first 1; the frame that arrived
    // placed the first.
    std::vector<std::string> labels = {stockText->text};
    // The limit of 25 ends the loop even if the load never runs out.
    for (int i = 0; i < 25 && g->Gathered() > 0; ++i) {
        Frame();
        labels.push_back(stockText->text);
    }
    // One label was read before the loop and 19 more frames emptied the load: 20 labels, from
    // 2/2000 to 21/2000.
    EXPECT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels.front(), "2/2000");
    EXPECT_EQ(labels[1], "3/2000");
    EXPECT_EQ(stockText->text, "21/2000");
    EXPECT_EQ(pile->Count(), 21);
    EXPECT_NEAR(stockAnimator->GetFloat("Pct"), 21.0f / 2000, 1e-6f);
    EXPECT_EQ(loadText->text, "0");
    // No pile left: it keeps searching.
    Frames(30);
    EXPECT_EQ(g->StateName(), "SearchForResource");
    EXPECT_EQ(g->Target(), nullptr);
}

TEST_F(GatherersTest, ABeastMakesTheGathererDropItsLoadAsAPileAndRunUntilItIsGone) {
    Gatherer* g = MakeGatherer({5, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return g->Gathered() == 5; }, 6));
    SceneObject* b = Make("Beast");
    // This beast has neither a nav agent nor waypoints, so it stays where the test puts it. Here
    // it is more than 10 units away and must not disturb the harvest.
    b->GetTransform().SetPosition({12, 0, 10});
    b->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    b->AddComponent<Engine::BoxCollider>();
    auto* beast = b->AddComponent<Beast>();
    Frames(3);
    EXPECT_EQ(g->StateName(), "HarvestResource");
    // Noted before the beast is moved close, because the flight changes the position and the load
    // must lie where the gatherer stood.
    Vector3 dropAt = g->GetTransform().Position();
    b->GetTransform().SetPosition(dropAt + Vector3{1.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(g->StateName(), "Flee");
    EXPECT_TRUE(g->GetComponent<EnemyDetector>()->EnemyInRange());
    EXPECT_EQ(g->Gathered(), 0);
    EXPECT_EQ(loadText->text, "0");
    EXPECT_TRUE(animator->GetBool("Flee"));
    EXPECT_TRUE(particles->IsPlaying());
    auto* agent = g->GetComponent<Engine::NavMeshAgent>();
    EXPECT_EQ(agent->speed, 6);
    GatherableResource* dropped = nullptr;
    // The pile from SetUp is a GatherableResource too, so the dropped one is picked out by the
    // name its prefab gives it.
    for (auto* r : scene().FindAll<GatherableResource>())
        if (r->GameObject().Name() == "Dropped Wood") dropped = r;
    ASSERT_NE(dropped, nullptr);
    // Six frames have passed since the fifth unit, and a unit takes about 20, so the load is still
    // exactly 5.
    EXPECT_EQ(dropped->Available(), 5);
    EXPECT_LT(Vector3::Distance(dropped->GetTransform().Position(), dropAt), 0.01f);

    // It runs away from the beast: west, since the beast stands east of it.
    Frames(60);
    EXPECT_LT(g->GetTransform().Position().x, dropAt.x - 2);
    // Being out of range by now would not end the flight: only one second has passed, and the
    // detector remembers a beast for three.
    EXPECT_EQ(g->StateName(), "Flee");
    // Once the beast is out of reach and forgotten, the gatherer goes back to work.
    b->GetTransform().SetPosition({12, 0, 14});
    // The limit is the detector's 3 s of memory plus a little slack for the frames in which the
    // exit and the state change are noticed.
    ASSERT_TRUE(RunUntil([&] { return g->StateName() != "Flee"; }, 3.2f));
    EXPECT_FALSE(animator->GetBool("Flee"));
    EXPECT_EQ(agent->speed, 3.5f);
    EXPECT_FALSE(g->GetComponent<EnemyDetector>()->EnemyInRange());

    // The detector forgets 3 s after a beast leaves, even one that came back meanwhile.
    auto* detector = g->GetComponent<EnemyDetector>();
    auto* box = b->GetComponent<Engine::BoxCollider>();
    detector->OnTriggerEnter(*box);
    detector->OnTriggerExit(*box);
    // The handlers are called directly to control the timing. Counted from the exit, the return
    // comes after 60 frames; after 170 frames (2.83 s) the beast is still remembered, after 185
    // (3.08 s) it is forgotten. The return neither cancels nor restarts the countdown.
    Frames(60);
    detector->OnTriggerEnter(*box);
    Frames(110);
    EXPECT_TRUE(detector->EnemyInRange());
    Frames(15);
    EXPECT_FALSE(detector->EnemyInRange());
    (void)beast;
}

TEST_F(GatherersTest, APileSnapsOntoTheMeshAndADroppedPileHoldsTheDroppedLoad) {
    wood->GetTransform().SetPosition({6, 3, 2});
    EXPECT_TRUE(wood->SnapToNavMesh());
    EXPECT_NEAR(wood->GetTransform().Position().y, 0, 0.2f);
    // Snapping reaches only so far: from 3 units up the pile finds the mesh, from 30 it does not
    // and the call returns false.
    wood->GetTransform().SetPosition({6, 30, 2});
    EXPECT_FALSE(wood->SnapToNavMesh());
    dropper->Drop(7, {1, 0, 2});
    GatherableResource* dropped = nullptr;
    for (auto* r : scene().FindAll<GatherableResource>())
        if (r != wood) dropped = r;
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->Available(), 7);
    EXPECT_EQ(dropped->GetTransform().Position(), (Vector3{1, 0, 2}));
    // Its size is that of a full pile until the next take.
    EXPECT_EQ(dropped->GetTransform().LocalScale(), Vector3::One());
    EXPECT_TRUE(dropped->Take());
    // The scale is measured against a full pile of 20, not against the 7 dropped: one take leaves
    // 6, so 6/20 = 0.3.
    EXPECT_NEAR(dropped->GetTransform().LocalScale().x, 6.0f / 20, 1e-5f);
}

TEST_F(GatherersTest, AGathererThatCannotMoveGivesUpAfterASecondStandingStill) {
    Gatherer* g = MakeGatherer({0, 0, 0});
    // With no speed the gatherer can choose the pile but never get nearer to it.
    g->GetComponent<Engine::NavMeshAgent>()->speed = 0;
    std::vector<std::string> states;
    // 150 frames are 2.5 s, enough to give up after one second and set off again. Only changes of
    // state are recorded, so the list shows the order and not the duration.
    for (int i = 0; i < 150; ++i) {
        Frame();
        if (states.empty() || states.back() != g->StateName()) states.push_back(g->StateName());
    }
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[0], "SearchForResource");
    EXPECT_EQ(states[1], "MoveToSelectedResource");
    EXPECT_EQ(states[2], "SearchForResource");
    EXPECT_EQ(states[3], "MoveToSelectedResource");
    EXPECT_EQ(g->Gathered(), 0);
}

TEST_F(GatherersTest, ABeastWalksItsWaypointsInALoopStartingWithTheSecond) {
    std::vector<Vector3> points = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}};
    SceneObject* b = Make("Beast");
    // The beast stays inactive until its waypoints are filled in, so it starts with the complete
    // list.
    b->SetActive(false);
    b->GetTransform().SetPosition({-10, 0, -10});
    b->AddComponent<Engine::NavMeshAgent>()->speed = 8;
    auto* beast = b->AddComponent<Beast>();
    for (Vector3 p : points) {
        SceneObject* w = Make("Waypoint");
        w->GetTransform().SetPosition(p);
        beast->_destinations.emplace_back(&w->GetTransform());
    }
    b->SetActive(true);
    std::vector<int> visits;
    // The loop is 20 + 20 + 28.3 units long, about 8.5 s at speed 8. Sixteen seconds leave room
    // for speeding up and turning before the index comes round to 1 again.
    for (int i = 0; i < 60 * 16; ++i) {
        Frame();
        // Index() is the waypoint being headed for. The beast stands on the first one, so the
        // record begins with 1, and 0 appears only after the last waypoint.
        if (visits.empty() || visits.back() != beast->Index()) visits.push_back(beast->Index());
    }
    ASSERT_GE(visits.size(), 4u);
    EXPECT_EQ((std::vector<int>{visits[0], visits[1], visits[2], visits[3]}), (std::vector<int>{1, 2, 0, 1}));
}

}  // namespace
