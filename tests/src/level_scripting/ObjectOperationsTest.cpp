/*
 * Runs the operations that event lists can call on level objects, and checks what they do to
 * transforms, active flags, particles and physics. The first test loads one scene in which Space
 * fires the operations and Return applies the recorded pose transitions, then steps time in tenths
 * of a second to look before and after the half-second delay. The other two build their objects by
 * hand and call the transition components directly. Across all three, a transition first records
 * its start and end in a start call, and a later update places the object for a given progress, so
 * updates only make sense after a start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "src/level_scripting/ObjSnapToRefGo.h"
#include "src/level_scripting/ObjectUnparentFreeFall.h"
#include "src/level_scripting/PoseTransitions.h"
#include "src/level_scripting/TransformsUpdateAsDefined.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

// Every operation called from an event list of a scene file: Space fires the delayed ones, Return
// applies the pose transitions at progress 1.
constexpr const char* kScene = R"({"objects": [
 {"id": "fire", "components": [{"type": "DoActionOnKeyDown", "keyCode": "Space", "action": [
   {"target": {"ref": "ops", "component": "ObjEnableDisableTo"}, "operation": "ObjEnableDisableHappen", "argument": 0.5},
   {"target": {"ref": "same", "component": "ObjEnableDisableTo"}, "operation": "ObjEnableDisableHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjSnapToRefGo"}, "operation": "SnapHappen", "argument": 0.5},
   {"target": {"ref": "unsetSnap", "component": "ObjSnapToRefGo"}, "operation": "SnapHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjMakeParentChild"}, "operation": "ParentChildHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjParticlesPlay"}, "operation": "ParticlePlayHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjDelayedEvents"}, "operation": "EventTriggerHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjAnimTrigger"}, "operation": "AnimTriggerHappen", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjectUnparentFreeFall"}, "operation": "UnparentHappen"},
   {"target": {"ref": "ops", "component": "ObjectUnparentFreeFall"}, "operation": "UnparentHappen"},
   {"target": {"ref": "ops", "component": "ObjectTransitionToTargetGo"}, "operation": "TransitionStart", "argument": 0.5},
   {"target": {"ref": "ops", "component": "ObjectTransitionToTargetPos"}, "operation": "TransitionStartToTargetGo",
    "arguments": [{"ref": "goal"}, true]},
   {"target": {"ref": "ops", "component": "TransformsUpdateAsDefined"}, "operation": "AssignObjAndTarget",
    "arguments": [{"ref": "mover"}, {"ref": "goal"}]}]}]},
 {"id": "apply", "components": [{"type": "DoActionOnKeyDown", "keyCode": "Return", "action": [
   {"target": {"ref": "ops", "component": "ObjectTransitionToTargetGo"}, "operation": "TransitionUpdate", "argument": 1},
   {"target": {"ref": "ops", "component": "ObjectTransitionToTargetPos"}, "operation": "TransitionUpdate", "argument": 1}]}]},
 {"id": "ops", "components": [
   {"type": "ObjEnableDisableTo", "objToEnable": {"ref": "hidden"}, "objToDisable": {"ref": "shown"}},
   {"type": "ObjSnapToRefGo", "objToTransition": {"ref": "mover"}, "refGo": {"ref": "marker"},
    "eventsAfterSnap": [{"target": {"ref": "snapFlag"}, "operation": "SetActive", "argument": false}]},
   {"type": "ObjMakeParentChild", "obj": {"ref": "child"}, "parent": {"ref": "newParent"}, "particle": {"ref": "fx", "component": "ParticleSystem"}},
   {"type": "ObjParticlesPlay", "particles": [{"ref": "fx2", "component": "ParticleSystem"}], "particleOperationMode": "Start"},
   {"type": "ObjDelayedEvents", "events": [{"target": {"ref": "eventFlag"}, "operation": "SetActive", "argument": false}]},
   {"type": "ObjAnimTrigger", "trigger": "Open"},
   {"type": "ObjectUnparentFreeFall", "objToUnParent": {"ref": "faller"}, "AddRigidbody": true, "AddCollider": true,
    "ApplyAngVel": true, "velocityInitial": [0, 0, 3], "angularVelocityInitial": [0, 2, 1]},
   {"type": "ObjectTransitionToTargetGo", "objToTransition": {"ref": "poser"}, "targetGo": {"ref": "goal"},
    "rotUpdate": true, "toRotVec": [0, 90, 0], "scaleUpdate": true, "toScale": [2, 2, 2],
    "transitionCurve": {"keys": [[0, 0], [1, 1]]}},
   {"type": "ObjectTransitionToTargetPos", "objToTransition": {"ref": "walker"}, "transitionCurve": {"keys": [[0, 0], [1, 1]]}},
   {"type": "TransformsUpdateAsDefined"}]},
 {"id": "hidden", "active": false}, {"id": "shown"},
 {"id": "same", "components": [{"type": "ObjEnableDisableTo", "objToEnable": {"ref": "both"}, "objToDisable": {"ref": "both"}}]},
 {"id": "both", "active": false},
 {"id": "mover", "position": [1, 1, 1]}, {"id": "marker", "position": [5, 0, -2], "rotation": [0, 45, 0]},
 {"id": "snapFlag"},
 {"id": "unsetSnap", "components": [{"type": "ObjSnapToRefGo", "objToTransition": {"ref": "mover2"}}]},
 {"id": "mover2", "position": [7, 7, 7]},
 {"id": "child", "position": [2, 0, 0]}, {"id": "newParent", "position": [10, 0, 0]},
 {"id": "fx", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
 {"id": "fx2", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
 {"id": "eventFlag"},
 {"id": "holder", "position": [0, 5, 0]}, {"id": "faller", "parent": "holder", "position": [1, 0, 0]},
 {"id": "poser"}, {"id": "goal", "position": [4, 0, 0]}, {"id": "walker", "position": [0, 0, 2]}
]})";

// The fixture loads the shared scene for each test, including those that build their own objects
// in it. The scene gives its objects only ids, and the tests find them by using those ids as
// names.
class ObjectOperations : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both files have to exist before the app starts and the scene is asked for by name; one
        // frame then runs before the test body.
        WriteAsset("scenes/Ops.json", kScene);
        WriteAsset("build.json", R"({"scenes": ["scenes/Ops.json"]})");
        Start();
        app->LoadSceneNow("Ops");
        Frame();
    }
    SceneObject* Obj(const std::string& name) {
        // The true argument brings in inactive objects, which the tests need: "hidden" and "both"
        // start inactive, and "shown" is looked up after it has been switched off. The first match
        // wins, so names must be unique in the scene.
        for (auto* t : scene().FindAll<Engine::Transform>(true))
            if (t->GameObject().Name() == name) return &t->GameObject();
        // A missing name marks the test failed but does not stop it. Callers use the result
        // without a null check, so they may only ask for names the scene has.
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    void Press(Engine::KeyCode key) {
        app->GetInput().KeyDown(key);
        // The key is held for one whole frame so that the frame sees the press. That frame also
        // uses 0.1 s, which the tests have to count against any delay.
        Frame(0.1f);
        app->GetInput().KeyUp(key);
    }
};

TEST_F(ObjectOperations, EachOperationRunsFromItsSceneListAfterItsDelay) {
    SceneObject* mover2 = Obj("mover2");
    SceneObject* faller = Obj("faller");
    Press(Engine::KeyCode::Space);
    // The free fall has no delay: detached where it stood, with a body and a box.
    EXPECT_EQ(faller->GetTransform().Parent(), nullptr);
    // The faller sits at local (1, 0, 0) under a holder at (0, 5, 0), so staying where it stood
    // means world (1, 5, 0) once it has no parent.
    EXPECT_EQ(faller->GetTransform().Position(), (Vector3{1, 5, 0}));
    auto* rb = faller->GetComponent<Engine::Rigidbody>();
    // Asserted rather than expected, because the body is dereferenced below.
    ASSERT_NE(rb, nullptr);
    // The list calls UnparentHappen twice in a row. A second run that took effect would add
    // another box and make the count 2.
    EXPECT_EQ(faller->GetComponents<Engine::Collider>().size(), 1u) << "the second call did nothing";
    EXPECT_TRUE(Obj("ops")->GetComponent<ObjectUnparentFreeFall>()->unparented);
    const Vector3 w = rb->AngularVelocity();
    EXPECT_NEAR(w.x, 0, 1e-4);
    // The scene asks for (0, 2, 1). With a shared factor f the spin is (0, 2f, f), so y stays
    // twice z whatever f is; separate factors would break that ratio.
    EXPECT_NEAR(w.y, 2 * w.z, 1e-3) << "one random factor for all axes keeps the spin axis";
    // Two arguments from one call.
    auto* toPos = Obj("ops")->GetComponent<ObjectTransitionToTargetPos>();
    // This start takes no delay among its arguments, so both ends are already recorded after the
    // key frame: the goal at (4, 0, 0) and the walker at (0, 0, 2).
    EXPECT_EQ(toPos->toPos, (Vector3{4, 0, 0}));
    EXPECT_EQ(toPos->fromPos, (Vector3{0, 0, 2}));
    auto* defined = Obj("ops")->GetComponent<TransformsUpdateAsDefined>();
    EXPECT_EQ(defined->objToTransition.Get(), Obj("mover"));
    EXPECT_EQ(defined->targetGo.Get(), Obj("goal"));

    // Setting the reference during the wait does not make a snap that was refused.
    Obj("unsetSnap")->GetComponent<ObjSnapToRefGo>()->refGo = Obj("marker");
    // With the key frame this makes 0.4 s, short of the 0.5 s delay. The next two frames bring it
    // to 0.6 s, so both checks keep a frame's distance from the deadline.
    Frames(3, 0.1f);
    EXPECT_FALSE(Obj("hidden")->ActiveSelf()) << "still waiting";
    EXPECT_TRUE(Obj("shown")->ActiveSelf());
    EXPECT_EQ(Obj("mover")->GetTransform().Position(), (Vector3{1, 1, 1}));
    Frames(2, 0.1f);
    EXPECT_TRUE(Obj("hidden")->ActiveSelf());
    EXPECT_FALSE(Obj("shown")->ActiveSelf());
    EXPECT_FALSE(Obj("both")->ActiveSelf()) << "shown, then hidden in the same frame";
    EXPECT_EQ(Obj("mover")->GetTransform().Position(), (Vector3{5, 0, -2}));
    EXPECT_NEAR(Obj("mover")->GetTransform().EulerAngles().y, 45, 0.01f);
    EXPECT_FALSE(Obj("snapFlag")->ActiveSelf()) << "after the snap";
    EXPECT_EQ(mover2->GetTransform().Position(), (Vector3{7, 7, 7}));
    EXPECT_EQ(Obj("child")->GetTransform().Parent(), &Obj("newParent")->GetTransform());
    // Under a parent at x = 10 the child's local x has to become -8 for its world x to remain 2.
    EXPECT_EQ(Obj("child")->GetTransform().Position(), (Vector3{2, 0, 0})) << "keeps its world place";
    EXPECT_TRUE(Obj("fx")->GetComponent<Engine::ParticleSystem>()->IsPlaying());
    EXPECT_TRUE(Obj("fx2")->GetComponent<Engine::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(Obj("eventFlag")->ActiveSelf());

    // The pose transitions recorded their start; progress 1 puts them on the target as it is now.
    Obj("goal")->GetTransform().SetPosition({6, 1, 0});
    // The goal was moved from (4, 0, 0) to (6, 1, 0) after both starts, which tells the two
    // transitions apart: one follows the goal to its new place, the other keeps the end it stored.
    Press(Engine::KeyCode::Return);
    SceneObject* poser = Obj("poser");
    EXPECT_EQ(poser->GetTransform().Position(), (Vector3{6, 1, 0}));
    EXPECT_NEAR(poser->GetTransform().EulerAngles().y, 90, 0.01f);
    EXPECT_EQ(poser->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(Obj("walker")->GetTransform().Position(), (Vector3{4, 0, 0}))
        << "the end recorded at its start";
}

TEST_F(ObjectOperations, TheSolidTransitionRecordsAfterItsDelayAndFinishesARunLater) {
    SceneObject* o = Make("Obj");
    SceneObject* goal = Make("Goal");
    goal->GetTransform().SetPosition({0, 0, 8});
    goal->GetTransform().SetEulerAngles({0, 90, 0});
    auto* s = o->AddComponent<ObjectTransitionToTargetGoSolid>();
    s->objToTransition = o;
    s->targetGo = goal;
    s->rotUpdateAsTargetObj = true;
    // Speed is runs per second, so 2 gives 1 / 2 = 0.5 s.
    s->transitionSpeed = 2;  // a run of half a second
    s->transitionCurve.SetKeys({{0, 0}, {1, 1}});
    std::vector<std::string> log;
    s->eventsAtStart.AddListener([&] { log.push_back("start"); });
    s->eventsAtFinish.AddListener([&] { log.push_back("finish"); });
    s->TransitionStart(0.3f);
    // 0.2 s of the 0.3 s delay: the start event must not have fired yet. Two more frames make 0.4
    // s, past the delay but well inside the run.
    Frames(2, 0.1f);
    EXPECT_TRUE(log.empty());
    Frames(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(s->toPos, (Vector3{0, 0, 8}));
    // Another 0.6 s outlasts the 0.5 s run wherever in the earlier frames it began.
    Frames(6, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
    // The recorded ends outlive the run, so an update by hand can put the object back half way: z
    // = 8 / 2 = 4 and yaw = 90 / 2 = 45.
    s->TransitionUpdate(0.5f);
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{0, 0, 4}));
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 45, 0.01f);

    s->restrictendEvent = true;
    log.clear();
    s->TransitionStart(0);
    // A full second is twice the run's length, so a finish event would have shown up by now if it
    // were going to fire.
    Frames(10, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "the finish is restricted";
}

TEST_F(ObjectOperations, PoseTransitionsFromToAndTheirOffsets) {
    SceneObject* o = Make("Obj");
    o->GetTransform().SetPosition({1, 0, 0});
    auto* fromTo = o->AddComponent<ObjectTransitionFromTo>();
    fromTo->objToTransition = o;
    fromTo->addedPos = {0, 0, 4};
    fromTo->addedRot = {0, 60, 0};
    fromTo->transitionCurve.SetKeys({{0, 0}, {1, 1}});
    fromTo->TransitionStart(3);  // records at once
    // Read without running a frame, so the 3 passed to the start does not postpone the recording.
    // The end is the start plus addedPos: (1, 0, 0) + (0, 0, 4).
    EXPECT_EQ(fromTo->toPos, (Vector3{1, 0, 4}));
    fromTo->TransitionUpdate(0.5f);
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{1, 0, 2}));
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 30, 0.01f);
    // In world mode there is no x offset; z scales the rest.
    fromTo->addedX = Engine::AnimationCurve::Constant(0, 1, 1);
    fromTo->addedY = Engine::AnimationCurve::Constant(0, 1, 1);
    fromTo->addedXMul = fromTo->addedYMul = 1;
    fromTo->addedZMul = 2;
    fromTo->TransitionUpdate(0);
    // At progress 0 the base is the recorded start (1, 0, 0). The y offset is curve 1 times
    // multiplier 1 times addedZMul 2, giving y = 2, while x stays at 1.
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{1, 2, 0}));
    fromTo->localPosMode = true;
    // Starting again records the present position (1, 2, 0) as the new base. Local mode then adds
    // 2 on x as well as on y, which gives (3, 4, 0); with the old base y would be only 2.
    fromTo->TransitionStart(0);
    fromTo->TransitionUpdate(0);
    EXPECT_EQ(o->GetTransform().LocalPosition(), (Vector3{3, 4, 0}));
}

}  // namespace
