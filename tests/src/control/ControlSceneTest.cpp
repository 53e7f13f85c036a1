/*
 * Loads two scenes from JSON text and checks that components wired only by their authored
 * references work together over several frames. In the first scene a scripted finger drags an
 * on-screen stick, whose output moves a dummy stick's knob, then a fingertip, then an object that
 * follows the fingertip. In the second a fixed knob deflection feeds a joint's target rotation,
 * its spring strength and a smoothed blend value. Both tests count frames exactly, because the
 * script is keyed to frame numbers and each link needs its turn in the frame order.
 */
#include <string>

#include "engine/core/Application.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/ConfigurableJoint.h"
#include "src/control/FollowPosAndRot.h"
#include "src/control/HandKnobFollowJoystick.h"
#include "src/control/HandKnobMoverFromJoystickUI.h"
#include "src/control/InterpolatorInputVsTransformValue.h"
#include "src/control/JoystickDummy.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/control/KnobAtWorldSpaceMoverFromJoystickUi.h"
#include "src/control/RootRbAnimBlendControl.h"
#include "tests/src/control/ControlTestSupport.h"

namespace {

using ControlTest::Near;
using Engine::Vector2;
using Engine::Vector3;

// A level's control set-up as a designer writes it: the on-screen stick moves a dummy stick's
// knob, whose output places a fingertip knob that another object shadows.
const char* kScene = R"({"objects": [
    {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
    {"id": "base", "name": "Base", "parent": "canvas", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"id": "knob", "name": "StickKnob", "parent": "base", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"id": "marker", "name": "Marker"},
    {"id": "stick", "name": "Stick", "components": [{"type": "JoystickOnUiTolvar",
        "joystickBase": {"ref": "base"}, "joysticKnob": {"ref": "knob", "component": "Image"},
        "boundaryLimit": 80, "sensitivity": 0, "followTouchDrag": true,
        "actionOnJoystickEnable": [{"target": {"ref": "marker"}, "operation": "SetActive", "argument": true}],
        "actionOnJoystickDisable": [{"target": {"ref": "marker"}, "operation": "SetActive", "argument": false}]}]},
    {"id": "hand", "name": "Hand", "position": [10, 0, 0]},
    {"id": "centre", "parent": "hand"},
    {"id": "dummyKnob", "name": "DummyKnob", "parent": "centre"},
    {"id": "mover", "components": [{"type": "KnobAtWorldSpaceMoverFromJoystickUi", "joystickOnUiTolvar": {"ref": "stick"},
        "knob": {"ref": "dummyKnob"}, "multiplier": 1, "_lerp": 10, "valueUpdateModeCurrent": "Sharp", "tarPos": [0, 0, 0]}]},
    {"id": "dummy", "name": "Dummy", "components": [{"type": "JoystickDummy", "knob": {"ref": "dummyKnob"}, "radius": 1,
        "output": [0, 0]}]},
    {"id": "tip", "name": "Tip", "parent": "hand"},
    {"id": "follow", "components": [{"type": "HandKnobFollowJoystick", "joystick": {"ref": "dummy"}, "multiplier": 0.5,
        "knob": {"ref": "tip"}}]},
    {"id": "shadow", "name": "Shadow", "components": [{"type": "FollowPosAndRot", "targetToFollow": {"ref": "tip"},
        "followPos": true, "followRot": false}]},
    {"id": "restKnob", "name": "RestKnob"},
    {"id": "restMover", "components": [{"type": "HandKnobMoverFromJoystickUI", "joystickOnUiTolvar": {"ref": "stick"},
        "multiplier": 2, "knob": {"ref": "restKnob"}, "tarPos": [0, 0, 0]}]},
    {"id": "placed", "name": "Placed"},
    {"id": "stances", "components": [{"type": "InterpolatorInputVsTransformValue", "input": [0, 0], "go": {"ref": "placed"},
        "dataSets": [{"pos": [1, 0, 0], "refPoint": [1, 0]}, {"pos": [-1, 0, 0], "refPoint": [-1, 0]},
                     {"pos": [0, 2, 0], "refPoint": [0, 1]}, {"pos": [0, -1, 0], "refPoint": [0, -1]}]}]}
]})";

// The rig half: a dummy stick whose knob stands at (0.4, 0.3) in stick terms, one jointed bone
// steered by a reference bone, springs tripled at full deflection, and the blend smoothing.
const char* kRigScene = R"({"objects": [
    {"id": "centre"},
    {"id": "dummyKnob", "parent": "centre", "position": [0, 0.3, 0.4]},
    {"id": "dummy", "components": [{"type": "JoystickDummy", "knob": {"ref": "dummyKnob"}, "radius": 1}]},
    {"id": "refHand"},
    {"id": "refBone", "parent": "refHand", "rotation": [0, 0, -25]},
    {"id": "bone", "name": "Bone", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 1, 0.2]}, {"type": "Rigidbody", "useGravity": false},
        {"type": "ConfigurableJoint", "anchor": [0, -0.5, 0], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
         "angularXDrive": {"positionSpring": 40, "positionDamper": 2},
         "angularYZDrive": {"positionSpring": 10, "positionDamper": 2}}]},
    {"id": "assign", "components": [{"type": "ConfigurableJointTargetPosRotAssign", "cJPosRotFollowUnits": [
        {"cj": {"ref": "bone"}, "refTransform": {"ref": "refBone"}, "followPos": false, "followRot": true}]}]},
    {"id": "drives", "name": "Drives", "components": [{"type": "CJDrivesManipulator", "cjs": [{"ref": "bone"}],
        "multiplicationFac": 3, "joystickDummy": {"ref": "dummy"}}]},
    {"id": "blend", "name": "Blend", "components": [{"type": "RootRbAnimBlendControl", "joystickDummy": {"ref": "dummy"},
        "smoothingSpeed": 60, "smoothedInput": [0, 0]}]}
]})";

// Turns a scene text into a running scene. The text is written as an asset and listed in
// build.json before LoadSceneNow asks for it by name, and the scripted input is connected before
// the scene starts.
class ControlSceneTest : public Engine::Testing::EngineTest {
protected:
    void Load(const std::string& text) {
        WriteAsset("scenes/Control.json", text);
        WriteAsset("build.json", R"({"scenes": ["scenes/Control.json"]})");
        app->GetInput().SetSource(&script);
        app->LoadSceneNow("Control");
    }
    // The second argument lets the search find inactive objects too, such as the stick's base
    // while no finger is down. The name must exist in the scene, because the result is
    // dereferenced at once.
    Engine::Transform& Find(const std::string& name) {
        return scene().FindObject(name, true)->GetTransform();
    }

    // Given to the input by address, so steps that a test adds after Load still take effect.
    Engine::ScriptedInput script;
};

TEST_F(ControlSceneTest, ADragOnTheScreenReachesTheFingertipThroughTheDummyStick) {
    Load(kScene);
    auto* stick = scene().FindObject("Stick")->GetComponent<JoystickOnUiTolvar>();
    auto* dummy = scene().FindObject("Dummy")->GetComponent<JoystickDummy>();
    const Vector2 press{270, 480};
    // With a boundary limit of 80 the first drag of 60 is inside the ring, at 0.75 of full
    // deflection. The second, at 160, is twice the limit and has to be clamped to an output of 1.
    script.PressAt(2, press)
        .DragAt(4, press + Vector2{60, 0})
        .DragAt(6, press + Vector2{160, 0})
        .ReleaseAt(20, press);
    Frame();
    // The press comes on frame 2, so this is the idle state: the stick hides its base at start-up,
    // and its authored disable action has switched the marker off.
    EXPECT_FALSE(scene().FindObject("Base", true)->ActiveSelf());
    EXPECT_FALSE(scene().FindObject("Marker", true)->ActiveSelf());
    // Brings the count to ten frames: the last drag step is over and the finger is held until
    // frame 20.
    Frames(9);
    EXPECT_TRUE(stick->joystickEnabled);
    EXPECT_TRUE(scene().FindObject("Marker")->ActiveSelf());
    EXPECT_TRUE(Near(stick->output, {1, 0}));
    // No creep at sensitivity 0: the base stays where the finger landed.
    EXPECT_TRUE(Near(Find("Base").Position(), Vector3(press)));
    // Output x goes to local z, so (1, 0) times the multiplier of 1 becomes (0, 0, 1). In the
    // Sharp mode the knob is there already, with no easing left to wait for.
    EXPECT_TRUE(Near(Find("DummyKnob").LocalPosition(), {0, 0, 1}));
    Frame();  // the dummy, the follower and the shadow each catch up within the frame order
    EXPECT_TRUE(Near(dummy->output, {1, 0}));
    // The follower's multiplier of 0.5 halves the full deflection.
    EXPECT_TRUE(Near(Find("Tip").LocalPosition(), {0, 0, 0.5f}));
    // The shadow has no parent and copies the world position: the hand stands at x = 10 and the
    // tip is 0.5 along z from it.
    EXPECT_TRUE(Near(Find("Shadow").Position(), {10, 0, 0.5f}, 1e-3f));
    // This mover's multiplier is 2, so a full push must carry its knob beyond the 1 that the
    // unscaled output would give.
    EXPECT_GT(Find("RestKnob").LocalPosition().z, 1.0f);

    // About 120 of these frames follow the release, two seconds for the easing movers to come to
    // rest.
    Frames(130);  // released on frame 20
    EXPECT_FALSE(stick->joystickEnabled);
    EXPECT_FALSE(scene().FindObject("Marker", true)->ActiveSelf());
    EXPECT_TRUE(Near(Find("DummyKnob").LocalPosition(), Vector3::Zero(), 1e-3f));
    // Without a finger this knob settles 0.3 below its origin, not at zero as the dummy knob does.
    EXPECT_TRUE(Near(Find("RestKnob").LocalPosition(), {0, -0.3f, 0}, 1e-3f));
    // The input (0, 0) is at distance 1 from all four reference points, so they weigh the same.
    // The positions add up to (1 - 1, 2 - 1, 0) = (0, 1, 0), and the common weight is 0.75, so the
    // result is not a plain average, which would give 0.25.
    EXPECT_TRUE(Near(Find("Placed").Position(), Vector3{0.75f * 0, 0.75f * 1, 0}));
}

}  // namespace

TEST_F(ControlSceneTest, AnAuthoredRigSteersItsJointAndScalesItsSprings) {
    Load(kRigScene);
    Frames(2);  // the first frame is shorter than a physics step
    auto* joint = scene().FindObject("Bone")->GetComponent<Engine::ConfigurableJoint>();
    // The joint takes the inverse of the reference bone's local rotation, so the authored -25
    // degrees about z arrives as +25.
    EXPECT_LT(Engine::Quaternion::Angle(joint->TargetRotation(), Engine::Quaternion::Euler(0, 0, 25)), 0.01f);
    // The knob at (0, 0.3, 0.4) reads as output (0.4, 0.3). The scale is 1 + (3 - 1) * 0.5 = 2,
    // and 40 becomes 80.
    EXPECT_NEAR(joint->AngularXDrive().positionSpring, 80, 1e-3f);  // length 0.5: twice
    EXPECT_NEAR(joint->AngularYZDrive().positionSpring, 20, 1e-3f);
    // Only the spring is scaled; the damper keeps its authored value.
    EXPECT_FLOAT_EQ(joint->AngularYZDrive().positionDamper, 2);
    auto* blend = scene().FindObject("Blend")->GetComponent<RootRbAnimBlendControl>();
    // A smoothing speed of 60 times a frame of 1/60 s closes the whole gap at once. The scene
    // gives this blend no animator, so the smoothed value is read from the component itself.
    EXPECT_TRUE(Near(blend->smoothedInput, {0.4f, 0.3f}));
}
