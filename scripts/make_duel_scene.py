#!/usr/bin/env python3
# Writes assets/scenes/Duel.json: the duel level scene, laid out in code so that the two hands stay
# symmetric while their numbers are tuned.
import json
objs = []
def obj(id, name=None, parent=None, pos=None, rot=None, scale=None, comps=(), active=True, tag=None, layer=None):
    o = {"id": id}
    if name: o["name"] = name
    if parent: o["parent"] = parent
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if scale is not None: o["scale"] = scale
    if not active: o["active"] = False
    if tag: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    o["components"] = list(comps)
    objs.append(o)
    return id
def ref(id, comp=None):
    r = {"ref": id}
    if comp: r["component"] = comp
    return r
def asset(p): return {"asset": p}
def mesh(kind, color, unlit=False):
    m = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if unlit: m["unlit"] = True
    return m
def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size),
            "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot)}
def text(t, size, color="#ffffff", align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}

SKIN = "#f2c29b"; SKIN_E = "#c98f6a"; NAIL = "#fbe3dc"

# World
obj("camera", "Main Camera", pos=[2.6, 2.3, -2.6], rot=[22, -45, 0], tag="MainCamera",
    comps=[{"type": "Camera", "fieldOfView": 55, "clearFlags": "SolidColor", "backgroundColor": "#6fa8dc"}])
obj("light", "Light", pos=[0, 5, 0], rot=[55, -25, 0], comps=[{"type": "Light", "intensity": 0.9, "ambient": [0.42, 0.42, 0.48, 1]}])
obj("table", "Table", pos=[0, -0.1, 0], scale=[7, 0.2, 7], comps=[mesh("Box", "#8d5a3b"), {"type": "BoxCollider"}])
obj("mat", "Table Mat", pos=[0, 0.005, 0], scale=[0.35, 1, 0.45], comps=[mesh("Plane", "#2e7d4f")])

# Game spine, progress and the level of this load (built from the level templates).
obj("spine", "Game", comps=[{"type": "GameStateMachine", "_startState": "Running"}, {"type": "_1_PushWinLoseState"}])
obj("progress", "Progress", comps=[{"type": "GameProgressionDatabase"}])
obj("levels", "Levels", comps=[{"type": "LevelsSwitcher"}])

def hand(prefix, z, yaw, skin, collider, DRIVE, DAMP, X=0.0):
    """A fist with an upright two-bone thumb, and an invisible reference copy that the joints follow."""
    s = -1 if z < 0 else 1
    fist = obj(prefix + "Fist", prefix + " Fist", pos=[X, 0.3, z], rot=[0, yaw, 0],
               comps=[{"type": "Rigidbody", "isKinematic": True, "mass": 5}, {"type": "BoxCollider", "size": [0.8, 0.55, 0.6]}])
    obj(prefix + "FistLook", parent=fist, scale=[0.8, 0.55, 0.6], comps=[mesh("Box", skin)])
    bz = z - s * 0.15
    def bone(name, by, connected, length):
        c = {"type": "BoxCollider", "size": [0.38, length, 0.26], "center": [0, length / 2, 0]} if collider == "box" else \
            {"type": "CapsuleCollider", "radius": 0.13, "height": length + 0.26, "direction": 1, "center": [0, length / 2, 0]}
        b = obj(prefix + name, prefix + " " + name, pos=[X, by, bz], rot=[0, yaw, 0], comps=[
            {"type": "Rigidbody", "mass": 0.4, "useGravity": False, "drag": 1, "angularDrag": 4},
            c,
            {"type": "ConfigurableJoint", "connectedBody": ref(connected, "Rigidbody"),
             "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXMotion": "Free", "angularYMotion": "Locked", "angularZMotion": "Free",
             "angularXDrive": {"positionSpring": DRIVE, "positionDamper": DAMP, "maximumForce": 5000},
             "angularYZDrive": {"positionSpring": DRIVE, "positionDamper": DAMP, "maximumForce": 5000}}])
        obj(prefix + name + "Look", parent=b, pos=[0, length / 2, 0], scale=[0.3, (length + 0.26) / 2, 0.3],
            comps=[mesh("Capsule", skin)])
        return b
    t1 = bone("Thumb1", 0.55, fist, 0.45)
    t2 = bone("Thumb2", 1.0, t1, 0.4)
    obj(prefix + "NailLook", parent=t2, pos=[0, 0.3, 0.12], scale=[0.2, 0.22, 0.05], comps=[mesh("Sphere", NAIL)])
    obj(prefix + "Nail", prefix + " Nail", parent=t2, pos=[0, 0.4, 0])
    refroot = obj(prefix + "Ref", prefix + " Reference", pos=[X, 0.55, bz], rot=[0, yaw, 0],
                  comps=[{"type": "Animator", "controller": asset("Animations/%sHand" % prefix)}])
    r1 = obj(prefix + "RefThumb1", "Thumb1", parent=refroot)
    r2 = obj(prefix + "RefThumb2", "Thumb2", parent=r1, pos=[0, 0.45, 0])
    obj(prefix + "Rig", prefix + " Rig", comps=[{"type": "ConfigurableJointTargetPosRotAssign", "cJPosRotFollowUnits": [
        {"cj": ref(t1, "ConfigurableJoint"), "refTransform": ref(r1), "followRot": True},
        {"cj": ref(t2, "ConfigurableJoint"), "refTransform": ref(r2), "followRot": True}]}])
    obj(prefix + "Face", prefix + " Face", pos=[0.75 * (1 if z < 0 else -1), 0.75, z], rot=[0, yaw, 0], scale=[0.45, 0.45, 0.45],
        comps=[{"type": "BlendShapeMesh", "mesh": "Sphere", "color": "#ffd54f", "blendShapes": ["Angry", "Neutral", "Sad"]}])
    return t1, t2

pt1, pt2 = hand("Player", -0.45, 0, SKIN, "capsule", 300, 20)
et1, et2 = hand("Enemy", 0.45, 180, SKIN_E, "box", 900, 40)

# Player steering chain: screen joystick -> knob of a dummy joystick -> blend of the reference pose.
obj("dummy", "Steering", comps=[{"type": "JoystickDummy", "knob": ref("dummyKnob"), "radius": 1},
                                {"type": "HandKnobMoverFromJoystickUI", "joystickOnUiTolvar": ref("joystick", "JoystickOnUiTolvar"),
                                 "multiplier": 1, "knob": ref("dummyKnob")},
                                {"type": "RootRbAnimBlendControl", "anim": ref("PlayerRef", "Animator"),
                                 "joystickDummy": ref("dummy", "JoystickDummy"), "smoothingSpeed": 8},
                                {"type": "CJDrivesManipulator", "cjs": [ref(pt1, "ConfigurableJoint"), ref(pt2, "ConfigurableJoint")],
                                 "multiplicationFac": 2.5, "joystickDummy": ref("dummy", "JoystickDummy")}])
obj("dummyKnob", "Steering Knob", parent="dummy")

# Opponent behaviour.
obj("enemyAI", "Opponent", comps=[{"type": "EventDelayedTask"},
                                  {"type": "RandomAnimAttackPlayer", "EnemyHandAnim": ref("EnemyRef", "Animator"),
                                   "minDelay": 1.0, "maxDelay": 2.5, "eventDelayedTaskAnim": ref("enemyAI", "EventDelayedTask")}])
obj("playerFace", "Player Emotion", comps=[{"type": "EmotionChanger", "isPlayer": True, "maskSocket": ref("PlayerFist"),
                                            "maskMeshRenderer": ref("PlayerFace", "BlendShapeMesh")}])
obj("enemyFace", "Enemy Emotion", comps=[{"type": "EmotionChanger", "maskSocket": ref("EnemyFist"),
                                          "maskMeshRenderer": ref("EnemyFace", "BlendShapeMesh")}])

def colliders(bones, kind): return [ref(b, kind) for b in bones]
obj("referee", "Referee", comps=[{"type": "EnemyFightSystem", "heroNail": ref("PlayerNail"), "enemyNail": ref("EnemyNail"),
    "randomAnimAttackPlayer": ref("enemyAI", "RandomAnimAttackPlayer"), "encouragementText": ref("encourage", "Text"),
    "playerEmotionChanger": ref("playerFace", "EmotionChanger"), "enemyEmotionChanger": ref("enemyFace", "EmotionChanger"),
    "highFrictionMaterial": asset("Physics/HighFriction"), "lowFrictionMaterial": asset("Physics/LowFriction"),
    "playerColliders": colliders([pt1, pt2], "CapsuleCollider"), "enemyColliders": colliders([et1, et2], "BoxCollider"),
    "joystickOnUiTolvar": ref("joystick", "JoystickOnUiTolvar")}])

obj("match", "Match", comps=[
    {"type": "AudioSource"},
    {"type": "MatchSystem", "matchTimer": ref("timerBack", "MatchTimer"), "playerScoreText": ref("playerScore", "Text"),
     "enemyScoreText": ref("enemyScore", "Text"), "tapToStart": ref("tapToStart", "Text"),
     "shortWin": ref("shortWin"), "shortDraw": ref("shortDraw"), "shortLose": ref("shortLose"),
     "audioSource": ref("match", "AudioSource"), "nextRoundFX": asset("Sounds/NextRound"),
     "shortWinSound": asset("Sounds/RoundWin"), "shortDrawSound": asset("Sounds/RoundDraw"), "shortLoseSound": asset("Sounds/RoundLose")}])

# Interface
obj("canvas", "Canvas", comps=[rect((0, 0), (540, 960)), {"type": "Canvas", "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5}])
obj("joystick", "Joystick Area", parent="canvas", comps=[
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": [1, 1, 1, 0]},
    {"type": "JoystickOnUiTolvar", "joystickBase": ref("joyBase", "Image"), "joysticKnob": ref("joyKnob", "Image"),
     "boundaryLimit": 90, "sensitivity": 1}])
obj("joyBase", "Joystick Base", parent="joystick", comps=[rect((0, -250), (200, 200)),
    {"type": "RoundedImage", "color": [1, 1, 1, 0.35], "cornerRadii": [100, 100, 100, 100], "raycastTarget": False}])
obj("joyKnob", "Joystick Knob", parent="joyBase", comps=[rect((0, 0), (90, 90)),
    {"type": "RoundedImage", "color": [1, 1, 1, 0.85], "cornerRadii": [45, 45, 45, 45], "raycastTarget": False}])
obj("encourage", "Encouragement", parent="canvas", comps=[rect((0, 250), (520, 70)), text("", 40, "#fff59d")])
obj("playerScore", "Player Score", parent="canvas", comps=[rect((-180, 420), (140, 70)), text("0", 48, "#ffffff")])
obj("enemyScore", "Enemy Score", parent="canvas", comps=[rect((180, 420), (140, 70)), text("0", 48, "#ffffff")])
obj("vs", "Versus", parent="canvas", comps=[rect((0, 420), (140, 70)), text("VS", 34, "#ffe082")])
obj("timerBack", "Round Clock", parent="canvas", comps=[rect((0, 360), (320, 22)),
    {"type": "RoundedImage", "color": [0, 0, 0, 0.35], "cornerRadii": [11, 11, 11, 11], "raycastTarget": False},
    {"type": "MatchTimer", "timerImage": ref("timerFill", "Image"), "roundTime": 25}])
obj("timerFill", "Round Clock Fill", parent="timerBack", comps=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#ffca28", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])
obj("tapToStart", "Tap To Start", parent="canvas", comps=[rect((0, -60), (520, 80)), text("TAP TO START", 44, "#ffffff")])
for key, label, color in [("shortWin", "ROUND WON!", "#a5d6a7"), ("shortDraw", "DRAW", "#fff59d"), ("shortLose", "ROUND LOST", "#ef9a9a")]:
    obj(key, label.title(), parent="canvas", active=False, comps=[rect((0, 120), (520, 90)), text(label, 56, color)])

objs.append({"id": "finish", "prefab": {"asset": "UI/FinishScreens"}, "parent": "canvas"})
import os, sys
path = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "Duel.json"))
text = json.dumps({"objects": objs}, indent=1)
# --check: the committed scene must be what this script writes (edit here, run, commit both).
if "--check" in sys.argv[1:]:
    with open(path) as f:
        if f.read() != text:
            sys.exit(f"{path} differs from what {os.path.basename(__file__)} writes: run it and commit both")
    sys.exit(0)
with open(path, "w") as f:
    f.write(text)
print(len(objs), "objects")
