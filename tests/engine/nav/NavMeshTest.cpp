/*
 * Builds small scenes of box colliders and checks the navigation mesh baked from them, the paths
 * and sampled points it yields, and agents that walk on it. Some tests bake explicitly to see the
 * result, while others just place an agent or load a scene and rely on the mesh being built for
 * them. Walking is observed by running frames after SetDestination, so distances and times are
 * compared within tolerances. The last tests cover agents that are switched off or made while
 * another application is current.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace Engine {
namespace {

// A 20 x 20 floor whose top is at y = 0, and a wall across the middle that leaves gaps at both ends.
class NavMeshTest : public Testing::EngineTest {
protected:
    // Sizes the collider and leaves the transform's scale at 1. The object is returned so that a
    // test can add a Rigidbody, make it a trigger or scale it.
    SceneObject* Box(const std::string& name, Vector3 center, Vector3 size) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(center);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    void Field() {
        NewScene();
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // The wall reaches from z = -6 to 6 on a floor that ends at ±10, which leaves a gap of 4
        // at each end.
        Box("Wall", {0, 1, 0}, {1, 2, 12});
    }
    NavMeshAgent* Agent(Vector3 at) {
        SceneObject* o = Make("Walker");
        // The position is set before the component is added, so the agent starts out at this
        // place.
        o->GetTransform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    // Looks at the footprint only: height is ignored, and a point exactly on a face counts as
    // outside.
    static bool InsideWall(Vector3 p) { return std::abs(p.x) < 0.5f && std::abs(p.z) < 6; }
};

TEST_F(NavMeshTest, APathGoesAroundTheWallAndStaysOnTheGround) {
    Field();
    NavMeshBakeResult r = NavMesh::Bake();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.polygons, 0);
    NavMeshPath path = NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, at least one turn, and end. A free straight line has just two corners.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 0.3f);
    EXPECT_NEAR(path.corners.back().x, 5, 0.3f);
    // Round the end of the wall (z = ±6) and keep the agent's radius away from it.
    EXPECT_GT(path.Length(), 2 * std::sqrt(25.0f + 36.0f) - 0.5f);
    // Skips the first and last corner, which lie at the start and the target and not at the wall's
    // end. Writing i + 1 < size avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
        EXPECT_GE(std::abs(path.corners[i].z), 6.2f);
        EXPECT_NEAR(path.corners[i].y, 0, 0.3f);
    }
    // The top of the wall is no ground: agents are 2 high and the wall's top is not reachable.
    NavMeshHit hit;
    // The sample point is 0.5 above the wall's top, within the search distance of 1. Finding
    // nothing is fine, and so is a point outside the footprint; hit is read only after a
    // successful search.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 2.5f, 0}, hit, 1.0f) == false || !InsideWall(hit.position));
    ASSERT_TRUE(NavMesh::SamplePosition({-3, 1, 2}, hit, 2));
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_NEAR(hit.position.x, -3, 0.01f);
}

TEST_F(NavMeshTest, AnAgentWalksAroundTheWallToItsDestination) {
    Field();
    NavMeshAgent* agent = Agent({-5, 0, 1});
    ASSERT_TRUE(agent->IsOnNavMesh()) << agent->Problem();
    ASSERT_TRUE(agent->SetDestination({5, 0, 1}));
    // The straight distance is 10 and the way round is longer, so anything below 9.9 would be
    // wrong.
    EXPECT_GT(agent->RemainingDistance(), 9.9f);
    bool crossedWall = false;
    float time = 0;
    // A short remaining distance during the first second does not count as arrival. The cap of 15
    // seconds lets a stuck agent fail the checks below instead of looping forever.
    while (time < 15 && !(agent->RemainingDistance() < 0.1f && time > 1)) {
        Frame(1.0f / 60);
        time += 1.0f / 60;
        // Collected over every frame, since a brief cut through the wall would not show in the end
        // position.
        crossedWall |= InsideWall(agent->GetTransform().Position());
    }
    Vector3 end = agent->GetTransform().Position();
    EXPECT_FALSE(crossedWall);
    EXPECT_NEAR(end.x, 5, 0.15f);
    EXPECT_NEAR(end.z, 1, 0.15f);
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    // The walk round is about 15 m at 3.5 m/s.
    EXPECT_GT(time, 3.5f);
    // At full speed the walk takes about 15 / 3.5 = 4.3 s; the upper bound leaves room for
    // speeding up, turning and braking.
    EXPECT_LT(time, 8.0f);
    // It settles on the point and then stands still.
    Frames(60);
    Vector3 settled = agent->GetTransform().Position();
    EXPECT_LT(Vector3::Distance(settled, agent->Destination()), 0.05f);
    Frames(30);
    // Measured against the settled position and not the destination, so slow drift or jitter shows
    // up.
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), settled), 0.01f);
}

TEST_F(NavMeshTest, ACrowdPastItsFirstSizeGrowsAndKeepsItsWalkersWalking) {
    Field();
    ASSERT_TRUE(NavMesh::Bake().ok);
    // At z = 8 the way to the target passes the end of the wall in a straight line, and the crowd
    // below stops short of z = 7.
    NavMeshAgent* first = Agent({-5, 0, 8});
    first->radius = 0.1f;
    ASSERT_TRUE(first->SetDestination({5, 0, 8}));
    // Gets the first agent under way before its remaining distance is noted, so the later
    // comparison covers a walk that was in progress when the crowd grew.
    Frame();
    const float before = first->RemainingDistance();
    // More than the crowd first holds, packed on the near side of the wall.
    std::vector<NavMeshAgent*> crowd;
    // Gives 23 columns of 27 agents, 621 in all. The small radius lets them stand this close
    // together.
    for (float x = -9; x < -1; x += 0.35f)
        for (float z = -9; z < 7; z += 0.6f) {
            NavMeshAgent* a = Agent({x, 0, z});
            a->radius = 0.1f;
            crowd.push_back(a);
        }
    ASSERT_GT(crowd.size(), 512u);
    ASSERT_TRUE(crowd.back()->SetDestination({5, 0, -8}));
    for (int i = 0; i < 30; ++i) Frame();
    // An agent that found no place in the crowd would report a problem, so each one is asked.
    for (NavMeshAgent* a : crowd) ASSERT_EQ(a->Problem(), "") << a->GameObject().Name();
    EXPECT_EQ(first->Problem(), "");
    EXPECT_LT(first->RemainingDistance(), before - 0.5f);
    // The last agent added is well past number 512, so its movement shows that places gained by
    // growing really work.
    EXPECT_GT(crowd.back()->Velocity().Magnitude(), 0.1f);
}

TEST_F(NavMeshTest, StoppingDistanceSpeedAndTeleportsAreHonoured) {
    Field();
    NavMeshAgent* agent = Agent({-5, 0, -8});
    agent->stoppingDistance = 2;
    agent->speed = 6;
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    Frames(60);
    // Above the roughly 3.5 of the default walk, so the speed set on the agent must have been
    // used.
    EXPECT_GT(agent->Velocity().Magnitude(), 5.0f);
    Frames(300);
    float left = Vector3::Distance(agent->GetTransform().Position(), {5, 0, -8});
    EXPECT_GT(left, 1.4f);
    EXPECT_LT(left, 2.3f);
    // Moving the object in code puts the agent there; it walks on from the new place.
    agent->GetTransform().SetPosition({-5, 0, 8});
    ASSERT_TRUE(agent->SetDestination({-5, 0, 4}));
    Frames(240);
    // The stopping distance of 2 still applies: coming from z = 8 towards 4, the agent halts near
    // 6.
    EXPECT_NEAR(agent->GetTransform().Position().z, 4 + 2, 0.5f);
    EXPECT_NEAR(agent->GetTransform().Position().x, -5, 0.3f);
}

TEST_F(NavMeshTest, BadDataGivesAnInvalidPathAndAClearProblemNeverAFailure) {
    struct Case {
        const char* name;
        bool floor;
        Vector3 start, target;
        // Part of the expected text; the full message also names the agent's object.
        const char* problem;
        float rockScale = 0;  // a rock beside the floor, scaled this much
    };
    // The three rocks run into different limits. At 1e5 the rock is also far wider than at 1e3,
    // yet the height is what gets reported, so the order of these checks shows in the messages.
    const Case cases[] = {
        {"destination off the mesh", true, {-5, 0, 0}, {60, 0, 60}, "is not near the navigation mesh"},
        {"agent off the mesh", true, {80, 0, 0}, {5, 0, 0}, "is not on the navigation mesh"},
        {"empty mesh", false, {0, 0, 0}, {5, 0, 0}, "no static colliders"},
        // The cell counts of such a field would overflow before they could be checked.
        {"a rock scaled out of all proportion",
         true,
         {0, 0, 0},
         {5, 0, 0},
         "scaled out of all proportion",
         1e18f},
        {"a rock as tall as the sky", true, {0, 0, 0}, {5, 0, 0}, "60000 up", 1e5f},
        {"a field too wide", true, {0, 0, 0}, {5, 0, 0}, "at most 4000 x 4000", 1e3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        if (c.floor) Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        if (c.rockScale > 0)
            Box("Rock", {8, 0.5f, 8}, {1, 1, 1})
                ->GetTransform()
                .SetLocalScale(Vector3(1, 1, 1) * c.rockScale);
        NavMeshAgent* agent = Agent(c.start);
        // A refused destination has to leave a consistent state: invalid status, no path and a
        // remaining distance of 0.
        EXPECT_FALSE(agent->SetDestination(c.target));
        EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathInvalid);
        EXPECT_NE(agent->Problem().find(c.problem), std::string::npos) << agent->Problem();
        EXPECT_NE(agent->Problem().find("Walker"), std::string::npos) << agent->Problem();
        EXPECT_FALSE(agent->HasPath());
        EXPECT_EQ(agent->RemainingDistance(), 0);
        EXPECT_EQ(NavMesh::CalculatePath(c.start, c.target).status, NavMeshPathStatus::PathInvalid);
        Vector3 before = agent->GetTransform().Position();
        Frames(30);
        // Compared exactly: without a path the agent must not be moved at all, not even pulled
        // onto the nearest mesh.
        EXPECT_EQ(agent->GetTransform().Position(), before);
    }
    NewScene();
    NavMeshBakeResult empty = NavMesh::Bake();
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, "no static colliders to build the navigation mesh from");
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100));
    EXPECT_TRUE(NavMesh::Triangles().empty());
}

TEST_F(NavMeshTest, OnlyStaticSolidCollidersMakeGroundAndARebakeSeesNewOnes) {
    NewScene();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // Crate and zone each span the full depth of the floor, so either one would cut it in two if
    // it counted as static and solid. The Rigidbody excludes the first, the trigger flag the
    // second.
    SceneObject* crate = Box("Crate", {0, 1, 0}, {1, 2, 20});
    crate->AddComponent<Rigidbody>();
    SceneObject* zone = Box("Zone", {3, 1, 0}, {1, 2, 20});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    ASSERT_TRUE(NavMesh::Bake().ok);
    // Two corners mean a straight line from start to target, right through both boxes.
    EXPECT_EQ(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);

    // A wall closing the floor from side to side splits it: the far side can only be neared.
    NavMeshAgent* agent = Agent({-5, 0, 0});
    Box("Barrier", {0, 1, 0}, {1, 2, 20});
    // The request is carried out by the next frame, and the agent made before it must still be on
    // the new mesh.
    NavMesh::RequestBake();
    Frame();
    EXPECT_TRUE(agent->IsOnNavMesh());
    NavMeshPath blocked = NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(blocked.status, NavMeshPathStatus::PathPartial);
    // The path ends on the near side of the barrier, whose face is at x = -0.5.
    EXPECT_LT(blocked.corners.back().x, -0.5f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Frames(300);
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_LT(agent->GetTransform().Position().x, -0.5f);
    // Together with the bound above this shows that the agent went as near as it could and did not
    // stay at -5.
    EXPECT_GT(agent->GetTransform().Position().x, -1.5f);
}

TEST_F(NavMeshTest, ASceneFileBakesOnLoadAndSwitchedOffAgentsLeaveTheCrowd) {
    WriteAsset("build.json", R"({"scenes": ["field.json"]})");
    // Scaling the box by 30 x 1 x 30 around y = -0.5 puts the floor's top at 0. The runner starts
    // at 0.3, a little off its resting height.
    WriteAsset("field.json", R"({"objects": [
        {"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 30],
         "components": [{"type": "BoxCollider"}]},
        {"id": "a", "name": "Runner", "position": [0, 0.3, 0],
         "components": [{"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5, "baseOffset": 0.25}]}]})");
    Start();
    Scene& s = app->LoadSceneNow("field");
    auto* agent = s.FindObject("Runner")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->IsOnNavMesh()) << agent->Problem();
    // The test never calls Bake, so a good result here comes from loading the scene.
    EXPECT_TRUE(NavMesh::LastBake().ok);
    // The object rests at ground height 0 plus its baseOffset of 0.25.
    EXPECT_NEAR(agent->GetTransform().Position().y, 0.25f, 0.15f);
    EXPECT_EQ(agent->speed, 5);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    Frames(30);
    // Switched off in the middle of its walk, so the unchanged position below shows that nothing
    // moves it any more.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->RemainingDistance(), 0);
    Vector3 held = agent->GetTransform().Position();
    Frames(30);
    EXPECT_EQ(agent->GetTransform().Position(), held);
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    // Switching back on returns the agent to the mesh but not to its old walk; it needs a new
    // destination.
    EXPECT_FALSE(agent->HasPath());
}

// An agent sent off while another application is current walks on the mesh of its own scene,
// and goes on to a new destination once the other application is gone.
TEST_F(NavMeshTest, AnAgentMadeWhileAnotherApplicationRunsWalksOnItsOwnScenesMesh) {
    Field();
    // Created after the field, so the floor and wall belong to the fixture's application and not
    // to this one.
    Testing::OtherApplication other;
    NavMeshAgent* agent = Agent({-5, 0, 1});
    ASSERT_TRUE(agent->SetDestination({-5, 0, 8})) << agent->Problem();
    Frames(240);
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), {-5, 0, 8}), 0.2f);
    // The second destination is set only after this, so it also shows that the agent does not
    // depend on the application that has ended.
    other.End();
    ASSERT_TRUE(agent->SetDestination({-8, 0, 8})) << agent->Problem();
    Frames(180);
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), {-8, 0, 8}), 0.2f);
}

}  // namespace
}  // namespace Engine
