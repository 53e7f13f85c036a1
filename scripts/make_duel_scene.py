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
    # Outlined, so that every label reads on the sky, the table and the hands alike.
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
            "outlineColor": [0.1, 0.08, 0.15, 0.85], "outlineWidth": 3}

SKIN = "#f2c29b"; SKIN_E = "#c98f6a"; NAIL = "#fbe3dc"
# With two players on one device, each side's own colour: its marks and its pins.
LEFT_COLOUR = "#4fc3f7"; RIGHT_COLOUR = "#ffb74d"

# World
FX_LAYER = 8
# The brain moves the real camera to the live virtual camera of the phase; it never sees the effect
# cameras' layer, which is drawn into the interface instead.
obj("camera", "Main Camera", pos=[2.6, 2.3, -2.6], rot=[22, -45, 0], tag="MainCamera",
    comps=[{"type": "Camera", "fieldOfView": 55, "clearFlags": "SolidColor", "backgroundColor": "#6fa8dc",
            "cullingMask": -1 & ~(1 << FX_LAYER)},
           {"type": "MainCameraMark"},
           {"type": "CameraBrain", "blendTime": 1.1, "blendEase": "InOutCubic"}])
obj("light", "Light", pos=[0, 5, 0], rot=[55, -25, 0], comps=[{"type": "Light", "intensity": 0.9, "ambient": [0.42, 0.42, 0.48, 1]}])
obj("table", "Table", pos=[0, -0.1, 0], scale=[7, 0.2, 7], comps=[mesh("Box", "#8d5a3b"), {"type": "BoxCollider"}])
obj("mat", "Table Mat", pos=[0, 0.005, 0], scale=[0.35, 1, 0.45], comps=[mesh("Plane", "#2e7d4f")])

def phase_cameras():
    """A virtual camera per phase. The fight camera ends exactly where the fixed camera used to be,
    so both thumbs and both faces stay in view while it counts."""
    import math
    def look_point(pos, rot, d):
        pitch, yaw = math.radians(rot[0]), math.radians(rot[1])
        f = [math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch)]
        return [round(pos[i] + f[i] * d, 4) for i in range(3)]
    FIGHT_ROT, FIGHT_DIST = [22, -45, 0], 4.0
    centre = look_point([2.6, 2.3, -2.6], FIGHT_ROT, FIGHT_DIST)
    obj("arenaCentre", "Arena Centre", pos=centre)
    obj("winFocus", "Win Focus", pos=[0, 0.65, -0.1])
    def vcam(id, name, rot, dist, priority, comps=(), target="arenaCentre", fov=55):
        obj(id, name, rot=rot, comps=[{"type": "VirtualCamera", "priority": priority, "follow": ref(target),
            "fieldOfView": fov, "framing": {"cameraDistance": dist}, "noise": {"seed": len(objs)}}] + list(comps))
    # Start: high and wide over the table; shown for the level's first frame only.
    vcam("startCam", "Start Camera", [38, -28, 0], 7.5, 10)
    # Fight: raised when play runs, and zooming in from a little further back as the blend lands.
    vcam("fightCam", "Fight Camera", FIGHT_ROT, FIGHT_DIST + 1.2, 0, [
        {"type": "SetCameraPriorityOnGameRun", "_priority": 20},
        {"type": "AnimatedZoomHub", "_playAtStart": True, "_to": -1.2, "_duration": 2.0, "_ease": "OutCubic"}])
    # Result: close on the winning thumb, with a short kick when the match is won.
    vcam("resultCam", "Result Camera", [18, -58, 0], 3.4, 0, [
        {"type": "SetCameraPriorityOnGameWin", "_priority": 30},
        {"type": "GameplayCameraShaker", "_winShake": asset("Effects/WinShake")}], target="winFocus", fov=50)
    write_asset("Effects/WinShake", {"type": "ShakeProfile", "intensity": 2.2, "frequency": 2.5, "time": 0.7, "delay": 0.15})


def confetti():
    """Pooled bursts of paper over the table once the match is won."""
    makers = []
    for i, (colour, x) in enumerate([("#ef5350", -0.6), ("#ffd54f", 0.0), ("#4fc3f7", 0.6), ("#81c784", 0.2)]):
        kind = "Pools/Confetti%d" % i
        write_asset("Effects/Confetti%d" % i, prefab("Confetti", [{"type": "PoolMember"},
            {"type": "ParticleSystem", "looping": False, "duration": 0.2, "startLifetime": 1.6, "startSpeed": 2.2,
             "startSize": 0.07, "startColor": colour, "rateOverTime": 0, "burstCount": 26, "shape": "Sphere",
             "shapeRadius": 0.1, "gravityModifier": 0.35, "maxParticles": 30, "randomSeed": 11 + i}]))
        write_asset(kind, {"type": "PoolType", "poolName": "Confetti%d" % i, "prefab": asset("Effects/Confetti%d" % i),
                           "size": 6, "sizeUp": 4, "lifetime": 1.8})
        makers.append(obj("confetti%d" % i, "Confetti %d" % i, parent="confetti", pos=[x, 0, 0.1 * i],
                          comps=[{"type": "FastConfettiMaker", "vfx": asset(kind), "_spawnDelay": 0.3 + 0.05 * i,
                                  "_spawnRange": 0.6, "_seed": 7 + i}]))
    return makers


def coin_burst():
    """A burst of coins drawn by an effect camera into a texture that the interface shows over the
    win window when the reward is claimed."""
    write_asset("Effects/CoinBurstTexture", {"type": "RenderTexture", "width": 512, "height": 512, "depth": 24})
    write_asset("Effects/CoinBurst", {"type": "FXRenderTextureType", "lifetime": 1.6})
    obj("fxCamera", "Effect Camera", pos=[0, -40, -3], layer=FX_LAYER, comps=[
        {"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0],
         "cullingMask": 1 << FX_LAYER, "depth": -1, "targetTexture": asset("Effects/CoinBurstTexture")},
        {"type": "FXCamera"}])
    obj("fxCoinBurst", "Coin Burst", parent="fxCamera", pos=[0, 0, 3], layer=FX_LAYER, comps=[
        {"type": "FXRenderTextureParticle", "fxType": asset("Effects/CoinBurst")},
        {"type": "ParticleSystem", "looping": False, "duration": 0.3, "startLifetime": 1.3, "startSpeed": 2.6,
         "startSize": 0.16, "startColor": "#ffca28", "rateOverTime": 0, "burstCount": 40, "shape": "Sphere",
         "shapeRadius": 0.1, "gravityModifier": 0.5, "maxParticles": 48, "randomSeed": 5}])
    obj("fxHub", "Effect Cameras", comps=[{"type": "FXCameraHub"}])


# Game spine, progress and the level of this load (built from the level templates).
obj("spine", "Game", comps=[{"type": "GameStateMachine", "_startState": "Running"}, {"type": "_1_PushWinLoseState"}])
obj("progress", "Progress", comps=[{"type": "GameProgressionDatabase"}])
# Past the teaching levels: the loop after the last level never replays the tutorial.
obj("levels", "Levels", comps=[{"type": "LevelsSwitcher", "minRepeatLevel": 3}])
obj("analytics", "Analytics", comps=[{"type": "AnalyticsNuro"}])

def hand(prefix, z, yaw, skin, collider, DRIVE, DAMP, X=0.0, TIP=0.4, EVEN_TIP=None):
    """A fist with an upright two-bone thumb, and an invisible reference copy that the joints follow.
    With EVEN_TIP the thumb also carries, switched off, what two players need to be equals: the
    capsules and the tip of the other thumb (see two_players)."""
    s = -1 if z < 0 else 1
    fist = obj(prefix + "Fist", prefix + " Fist", pos=[X, 0.3, z], rot=[0, yaw, 0],
               comps=[{"type": "Rigidbody", "isKinematic": True, "mass": 5}, {"type": "BoxCollider", "size": [0.8, 0.55, 0.6]}])
    obj(prefix + "FistLook", parent=fist, scale=[0.8, 0.55, 0.6], comps=[mesh("Box", skin)])
    bz = z - s * 0.15
    def capsule(length):
        return {"type": "CapsuleCollider", "radius": 0.13, "height": length + 0.26, "direction": 1, "center": [0, length / 2, 0]}
    def look(id, parent, length, active=True):
        obj(id, parent=parent, pos=[0, length / 2, 0], scale=[0.3, (length + 0.26) / 2, 0.3], active=active,
            comps=[mesh("Capsule", skin)])
    def bone(name, by, connected, length, even_length=None):
        c = {"type": "BoxCollider", "size": [0.38, length, 0.26], "center": [0, length / 2, 0]} if collider == "box" else \
            capsule(length)
        even = [dict(capsule(even_length), enabled=False)] if even_length is not None else []
        b = obj(prefix + name, prefix + " " + name, pos=[X, by, bz], rot=[0, yaw, 0], comps=[
            {"type": "Rigidbody", "mass": 0.4, "useGravity": False, "drag": 1, "angularDrag": 4},
            c] + even + [
            {"type": "ConfigurableJoint", "connectedBody": ref(connected, "Rigidbody"),
             "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXMotion": "Free", "angularYMotion": "Locked", "angularZMotion": "Free",
             "angularXDrive": {"positionSpring": DRIVE, "positionDamper": DAMP, "maximumForce": 5000},
             "angularYZDrive": {"positionSpring": DRIVE, "positionDamper": DAMP, "maximumForce": 5000}}])
        look(prefix + name + "Look", b, length)
        if even_length is not None and even_length != length:
            look(prefix + name + "EvenLook", b, even_length, active=False)
        return b
    even = EVEN_TIP is not None
    t1 = bone("Thumb1", 0.55, fist, 0.45, 0.45 if even else None)
    t2 = bone("Thumb2", 1.0, t1, TIP, EVEN_TIP)
    obj(prefix + "NailLook", parent=t2, pos=[0, TIP - 0.1, 0.12], scale=[0.2, 0.22, 0.05], comps=[mesh("Sphere", NAIL)])
    obj(prefix + "Nail", prefix + " Nail", parent=t2, pos=[0, TIP, 0])
    if even:
        obj(prefix + "EvenNailLook", parent=t2, pos=[0, EVEN_TIP - 0.1, 0.12], scale=[0.2, 0.22, 0.05], active=False,
            comps=[mesh("Sphere", NAIL)])
        obj(prefix + "EvenNail", prefix + " Even Nail", parent=t2, pos=[0, EVEN_TIP, 0])
    refroot = obj(prefix + "Ref", prefix + " Reference", pos=[X, 0.55, bz], rot=[0, yaw, 0],
                  comps=[{"type": "Animator", "controller": asset("Animations/%sHand" % prefix)}])
    r1 = obj(prefix + "RefThumb1", "Thumb1", parent=refroot)
    r2 = obj(prefix + "RefThumb2", "Thumb2", parent=r1, pos=[0, 0.45, 0])
    obj(prefix + "Rig", prefix + " Rig", comps=[{"type": "ConfigurableJointTargetPosRotAssign", "cJPosRotFollowUnits": [
        {"cj": ref(t1, "ConfigurableJoint"), "refTransform": ref(r1), "followRot": True},
        {"cj": ref(t2, "ConfigurableJoint"), "refTransform": ref(r2), "followRot": True}]}])
    # The face mask hangs beside the fist, turned to the camera; the skin changer puts it on.
    # Apart from the thumbs as the camera sees them: the player's to the right, the opponent's left.
    mask_at = [1.0, 1.0, -0.35] if z < 0 else [-1.15, 1.25, 0.25]
    obj(prefix + "MaskSocket", prefix + " Mask Socket", pos=mask_at, rot=[8, -45, 0])
    obj(prefix + "Wrist", prefix + " Wrist", parent=fist, pos=[0, 0, -0.3 * s])
    return t1, t2

PLAYER_TIP = 0.4
pt1, pt2 = hand("Player", -0.45, 0, SKIN, "capsule", 300, 20, TIP=PLAYER_TIP)
# The opponent's thumb is the longer one: standing tall is not enough against it.
et1, et2 = hand("Enemy", 0.45, 180, SKIN_E, "box", 1500, 60, TIP=0.65, EVEN_TIP=PLAYER_TIP)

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
obj("playerFace", "Player Emotion", comps=[{"type": "EmotionChanger", "isPlayer": True, "maskSocket": ref("PlayerMaskSocket")}])
obj("enemyFace", "Enemy Emotion", comps=[{"type": "EmotionChanger", "maskSocket": ref("EnemyMaskSocket")}])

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
obj("canvas", "Canvas", comps=[rect((0, 0), (540, 960)), {"type": "Canvas", "referenceResolution": [540, 960], "screenMatchMode": "Expand"}])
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
obj("playerScore", "Player Score", parent="canvas", comps=[rect((-180, 380), (140, 70)), text("0", 48, "#ffffff")])
obj("enemyScore", "Enemy Score", parent="canvas", comps=[rect((180, 380), (140, 70)), text("0", 48, "#ffffff")])
obj("vs", "Versus", parent="canvas", comps=[rect((0, 380), (140, 70)), text("VS", 34, "#ffe082")])
obj("timerBack", "Round Clock", parent="canvas", comps=[rect((0, 322), (320, 22)),
    {"type": "RoundedImage", "color": [0, 0, 0, 0.35], "cornerRadii": [11, 11, 11, 11], "raycastTarget": False},
    {"type": "MatchTimer", "timerImage": ref("timerFill", "Image"), "secondsText": ref("timerSeconds", "Text"), "roundTime": 25}])
obj("timerFill", "Round Clock Fill", parent="timerBack", comps=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#ffca28", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])
# The seconds left, just past the bar's right end.
obj("timerSeconds", "Round Clock Seconds", parent="timerBack", comps=[
    rect((4, 0), (56, 34), anchor=(1, 0.5), pivot=(0, 0.5)), text("", 24, "#ffe082", "MiddleLeft")])
obj("tapToStart", "Tap To Start", parent="canvas", comps=[rect((0, -150), (520, 80)), text("TAP TO START", 44, "#ffffff")])
for key, label, color in [("shortWin", "ROUND WON!", "#a5d6a7"), ("shortDraw", "DRAW", "#fff59d"), ("shortLose", "ROUND LOST", "#ef9a9a")]:
    # Where the encouragement stands during a round, which it replaces.
    obj(key, label.title(), parent="canvas", active=False, comps=[rect((0, 240), (520, 90)), text(label, 56, color)])

# CLAIM also plays the coin burst of the effect camera (the hub is made with it, further down).
objs.append({"id": "finish", "prefab": {"asset": "UI/FinishScreens"}, "parent": "canvas", "overrides": {
    "win/button": {"components": {"DButton": {"Clicked": [
        {"target": ref("finish/win/button", "AudioSource"), "operation": "Play"},
        {"target": ref("fxHub", "FXCameraHub"), "operation": "PlayFX", "argument": asset("Effects/CoinBurst")}]}}}}})

def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
def circle(size, color):
    return [rect((0, 0), (size, size)), {"type": "RoundedImage", "color": color, "cornerRadii": [size / 2] * 4, "raycastTarget": False}]

def reward_hud():
    """The money bar with its coin, the level label, the coin pool and the spawner. Listed after the
    finish screens, so that they draw over the win window and the coins fly over everything."""
    obj("levelLabel", "Level Label", parent="canvas", comps=[rect((16, -10), (220, 48), anchor=(0, 1), pivot=(0, 1)),
        # Empty until the label has read the saved progress: never a wrong number first.
        text("", 30, "#ffffff", "MiddleLeft"),
        {"type": "LevelLabel", "_label": ref("levelLabel", "Text"), "_preText": "LEVEL "}])
    obj("moneyBar", "Money Bar", parent="canvas", comps=[rect((-14, -10), (170, 50), anchor=(1, 1), pivot=(1, 1)),
        {"type": "RoundedImage", "color": [0, 0, 0, 0.35], "cornerRadii": [25, 25, 25, 25], "raycastTarget": False},
        {"type": "MoneyBarMark"},
        {"type": "MoneyLabel", "_label": ref("moneyText", "Text"), "_icon": ref("moneyCoin"), "_punchMode": "Label",
         "_numericAnimationDuration": 0.5}])
    coin = circle(44, "#e09a00ff")
    coin[0]["anchoredPosition"] = [-56, 0]
    obj("moneyCoin", "Money Coin", parent="moneyBar", comps=coin + [{"type": "FlyingUIIcon"},
        {"type": "PunchAnimation", "_isPunchUI": True, "_playMode": "PlayByScript"}])
    obj("moneyCoinFace", "Face", parent="moneyCoin", comps=circle(32, "#ffd23cff"))
    obj("moneyText", "Money", parent="moneyBar", comps=[rect((24, 0), (104, 46)), text("0", 32, "#ffffff", "MiddleLeft")])
    obj("coinPool", "Coin Pool", parent="canvas", comps=[stretch(), {"type": "PoolHub", "_poolTypes": [asset("Pools/Coin")]}])
    obj("flyingCoins", "Flying Coins", comps=[{"type": "FlyingUISpawner", "_defaultSpawnSettings": asset("UI/CoinStream")}])
    obj("resultJingles", "Result Jingles", comps=[{"type": "AudioSource", "playOnAwake": False},
        {"type": "PlayWinAudioOnWin", "_winClips": [asset("Sounds/LevelWin")], "_drawClips": [asset("Sounds/LevelDraw")],
         "_loseClips": [asset("Sounds/LevelLose")]}])

def save_warning():
    # Shown only while the save file cannot be written (a full disk): the progress is in memory.
    obj("saveWarning", "Save Warning", parent="canvas", comps=[rect((0, 308), (360, 44)),
        {"type": "SaveWarning", "label": ref("saveWarningBack")}])
    obj("saveWarningBack", "Save Warning Back", parent="saveWarning", active=False, comps=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "RoundedImage", "color": [0.3, 0, 0, 0.6], "cornerRadii": [14, 14, 14, 14], "raycastTarget": False}])
    obj("saveWarningText", "Save Warning Text", parent="saveWarningBack", comps=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        text("PROGRESS NOT SAVED", 28, "#ff8a80")])
save_warning()

# Two players share one thumb and one set of poses: (Thumb1 forward bend, Thumb1 sideways lean,
# Thumb2 forward bend) in degrees, at the point of the stick that holds them. Straight up leans
# over the other thumb and dips the nail below a thumb that stands tall beside it, up and to a
# side stands tall: a thumb that only pushes up is there to be pinned, and one that rises as the
# other comes over pins it.
EVEN_POSES = {
    "Center": ((0, 0), (-30, 0, 90)),
    "Up": ((0, 1), (45, 0, 100)),
    "Down": ((0, -1), (-50, 0, 130)),
    "Left": ((-1, 0), (5, 45, 5)),
    "Right": ((1, 0), (5, -45, 5)),
    "TallLeft": ((-0.7, 0.7), (5, 0, 35)),
    "TallRight": ((0.7, 0.7), (5, 0, 35)),
}


def even_poses():
    """The shared pose blend, written beside the player's own."""
    motions = []
    for name, (at, pose) in EVEN_POSES.items():
        curve = lambda path, prop, v: {"path": path, "property": prop, "keys": [[0, float(v)]]}
        write_asset("Animations/Even" + name, {"type": "AnimationClip", "length": 1, "loop": True, "curves": [
            curve("Thumb1", "localEulerAngles.x", pose[0]), curve("Thumb1", "localEulerAngles.z", pose[1]),
            curve("Thumb1/Thumb2", "localEulerAngles.x", pose[2])]})
        motions.append({"clip": asset("Animations/Even" + name), "position": list(at)})
    write_asset("Animations/EvenHand", {"type": "AnimatorController",
        "parameters": [{"name": "BlendX", "type": "Float"}, {"name": "BlendY", "type": "Float"}],
        "states": [{"name": "Steer", "blend": {"x": "BlendX", "y": "BlendY", "motions": motions}}], "defaultState": "Steer"})


def two_players():
    """A second stick and steering chain for the opponent's thumb, and the mode switch."""
    obj("joystick2", "Joystick Area 2", parent="canvas", active=False, comps=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "JoystickOnUiTolvar", "joystickBase": ref("joyBase2", "Image"), "joysticKnob": ref("joyKnob2", "Image"),
         "boundaryLimit": 90, "sensitivity": 1}])
    obj("joyBase2", "Joystick Base 2", parent="joystick2", comps=[rect((0, -250), (200, 200)),
        {"type": "RoundedImage", "color": [1, 0.85, 0.7, 0.35], "cornerRadii": [100, 100, 100, 100], "raycastTarget": False}])
    obj("joyKnob2", "Joystick Knob 2", parent="joyBase2", comps=[rect((0, 0), (90, 90)),
        {"type": "RoundedImage", "color": [1, 0.85, 0.7, 0.85], "cornerRadii": [45, 45, 45, 45], "raycastTarget": False}])
    obj("dummy2", "Steering 2", active=False, comps=[
        {"type": "JoystickDummy", "knob": ref("dummyKnob2"), "radius": 1},
        {"type": "HandKnobMoverFromJoystickUI", "joystickOnUiTolvar": ref("joystick2", "JoystickOnUiTolvar"),
         "multiplier": 1, "knob": ref("dummyKnob2")},
        {"type": "RootRbAnimBlendControl", "anim": ref("EnemyRef", "Animator"),
         "joystickDummy": ref("dummy2", "JoystickDummy"), "smoothingSpeed": 8},
        {"type": "CJDrivesManipulator", "cjs": [ref(et1, "ConfigurableJoint"), ref(et2, "ConfigurableJoint")],
         "multiplicationFac": 2.5, "joystickDummy": ref("dummy2", "JoystickDummy")}])
    obj("dummyKnob2", "Steering Knob 2", parent="dummy2")
    obj("modeButton", "Players Button", parent="tapToStart", comps=[rect((0, -255), (260, 70)),
        {"type": "RoundedImage", "color": [0.1, 0.1, 0.1, 0.45], "cornerRadii": [20, 20, 20, 20]},
        {"type": "DButton", "Clicked": [{"target": ref("players", "TwoPlayerMode"), "operation": "TogglePlayers"}]}])
    obj("modeLabel", "Label", parent="modeButton", comps=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        text("2 PLAYERS", 30, "#ffffff")])
    # Each half says whose it is and how its thumb is steered, with the prompt between rounds.
    marks = []
    for side, x, colour, thumb in (("LEFT", -136, LEFT_COLOUR, "NEAR"), ("RIGHT", 136, RIGHT_COLOUR, "FAR")):
        key = side.lower() + "Mark"
        marks.append(obj(key, side.title() + " Half", parent="tapToStart", active=False, comps=[rect((x, -128), (262, 168)),
            {"type": "RoundedImage", "color": [0, 0, 0, 0.4], "cornerRadii": [24, 24, 24, 24], "raycastTarget": False}]))
        obj(key + "Title", "Side", parent=key, comps=[rect((0, 48), (250, 50)), text(side, 40, colour)])
        obj(key + "Thumb", "Thumb", parent=key, comps=[rect((0, 8), (250, 28)), text(thumb + " THUMB: DRAG HERE", 17, colour)])
        obj(key + "Hint", "Hint", parent=key, comps=[rect((0, -44), (250, 64)),
            text("UP + SIDE: STAND TALL\nUP: LEAN OVER", 17, "#ffffff")])
    # A pin broken off inside a round is called out where the encouragement stood.
    obj("escapeLabel", "Escape", parent="canvas", active=False, comps=[rect((0, 250), (520, 70)), text("", 40, "#b9f6ca")])
    obj("escapeCall", "Escape Call", active=False, comps=[{"type": "EscapeCallout", "label": ref("escapeLabel", "Text"),
                                                           "match": ref("match", "MatchSystem")}])
    # Equals: the right thumb takes the left one's reach, drives, shape and poses.
    obj("players", "Players", comps=[{"type": "TwoPlayerMode", "opponent": ref("enemyAI", "RandomAnimAttackPlayer"),
        "opponentHand": ref("EnemyRef", "Animator"), "playerHand": ref("PlayerRef", "Animator"),
        "steeredHand": asset("Animations/EvenHand"),
        "leftStick": ref("joystick", "JoystickOnUiTolvar"), "rightStick": ref("joystick2", "JoystickOnUiTolvar"),
        "twoPlayerOnly": [ref("joystick2"), ref("dummy2"), ref("EnemyThumb2EvenLook"), ref("EnemyEvenNailLook"),
                          ref("escapeCall")] + [ref(m) for m in marks],
        "singlePlayerOnly": [ref("EnemyThumb2Look"), ref("EnemyNailLook")],
        "finishWindows": ref("finish", "GameFinishWindowsSwitcher"),
        "modeButtonLabel": ref("modeLabel", "Text"),
        # Results name the side, in its colour; the one who lost the match asks for a rematch.
        "twoPlayerTexts": [
            {"label": ref("shortWin", "Text"), "text": "LEFT TAKES THE ROUND", "fontSize": 36, "color": LEFT_COLOUR},
            {"label": ref("shortLose", "Text"), "text": "RIGHT TAKES THE ROUND", "fontSize": 36, "color": RIGHT_COLOUR},
            {"label": ref("finish/win/title", "Text"), "color": LEFT_COLOUR},
            {"label": ref("finish/lose/title", "Text"), "color": RIGHT_COLOUR},
            {"label": ref("finish/lose/label", "Text"), "text": "REMATCH"},
            {"label": ref("playerScore", "Text"), "color": LEFT_COLOUR},
            {"label": ref("enemyScore", "Text"), "color": RIGHT_COLOUR}],
        "referee": ref("referee", "EnemyFightSystem"), "evenNail": ref("EnemyEvenNail"),
        "evenSurface": asset("Physics/LowFriction"),
        "leftJoints": [ref(pt1, "ConfigurableJoint"), ref(pt2, "ConfigurableJoint")],
        "rightJoints": [ref(et1, "ConfigurableJoint"), ref(et2, "ConfigurableJoint")],
        "singlePlayerColliders": [ref(et1, "BoxCollider"), ref(et2, "BoxCollider")],
        "twoPlayerColliders": [ref(et1, "CapsuleCollider"), ref(et2, "CapsuleCollider")],
        "playerFace": ref("PlayerMaskSocket"), "opponentFace": ref("EnemyMaskSocket")}])


def no_coins_between_two():
    """Two people play for the win alone: the money bar and the claim give way to a plain CONTINUE."""
    players = next(c for o in objs if o["id"] == "players" for c in o["components"] if c["type"] == "TwoPlayerMode")
    players.setdefault("singlePlayerOnly", []).extend([ref("moneyBar"), ref("finish/win/reward"), ref("finish/win/button")])
    players["twoPlayerOnly"].append(ref("finish/win/continue"))

two_players()
reward_hud()
no_coins_between_two()
import os, sys
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


CHECK = "--check" in sys.argv[1:]
STALE = []


def write_asset(path, data):
    """Writes a generated asset; with --check only compares (tests run this while others read the files)."""
    full = os.path.join(ROOT, "assets", path + ".json")
    text = json.dumps(data, indent=1)
    if CHECK:
        try:
            same = open(full).read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(full)
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def prefab(root_name, components, children=()):
    objects = [{"id": "root", "name": root_name, "components": components}]
    for i, (name, pos, scale, comps) in enumerate(children):
        objects.append({"id": "c%d" % i, "name": name, "parent": "root", "position": pos, "scale": scale, "components": comps})
    return {"type": "Prefab", "objects": objects}


# Outfits: a mask (the face, with its expressions), an item at the wrist and the hand's colour.
SKINS = {
    "Player": [("Sunny", "#ffd54f", "Sphere", "#e53935", "#f2c29b"),
               ("Minty", "#a5d6a7", "Sphere", "#1e88e5", "#e8b48e"),
               ("Peachy", "#ffab91", "Sphere", "#8e24aa", "#c68642")],
    "Enemy": [("Grumpy", "#b39ddb", "Sphere", "#212121", "#c98f6a"),
              ("Frosty", "#81d4fa", "Sphere", "#f4511e", "#a1665e"),
              ("Lime", "#dce775", "Sphere", "#00897b", "#8d5524")],
}


def skins(prefix):
    """Writes the fighter's outfits and a skin changer that picks one at random."""
    variations = []
    for name, face, shape, band, hand in SKINS[prefix]:
        base = "Skins/%s%s" % (prefix, name)
        write_asset(base + "Mask", prefab(name + " Mask", [], [
            ("Face", [0, 0, 0], [0.5, 0.5, 0.5],
             [{"type": "BlendShapeMesh", "mesh": shape, "color": face, "blendShapes": ["Angry", "Neutral", "Sad"]}])]))
        write_asset(base + "Band", prefab(name + " Band", [], [
            ("Band", [0, 0, 0], [0.84, 0.5, 0.12], [mesh("Box", band)])]))
        write_asset(base + "Hand", {"type": "Material", "color": hand})
        write_asset(base, {"type": "SkinVariations", "mask": asset(base + "Mask"), "torsoItem": asset(base + "Band"),
                           "skinMaterial": asset(base + "Hand")})
        variations.append(asset(base))
    write_asset("Skins/%sDefault" % prefix, {"type": "Material", "color": SKIN if prefix == "Player" else SKIN_E})
    obj(prefix.lower() + "Skin", prefix + " Skin", comps=[{"type": "SkinChanger", "maskSocket": ref(prefix + "MaskSocket"),
        "torsoSocket": ref(prefix + "Wrist"), "defaultMaterial": asset("Skins/%sDefault" % prefix),
        "handMeshRenderer": ref(prefix + "FistLook", "MeshRenderer"),
        "handPartRenderers": [ref(prefix + part, "MeshRenderer") for part in ("Thumb1Look", "Thumb2Look", "Thumb2EvenLook")
                              if any(o["id"] == prefix + part for o in objs)],
        "allSkinVariations": variations}])


def hit_feedback(prefix):
    """Knocks of the thumb tip buzz, click and spark."""
    tip = prefix + "Thumb2"
    for o in objs:
        if o["id"] == tip:
            o["components"] += [{"type": "AudioSource"},
                                # The thumbs are slow, heavy things: a knock at a third of a unit a second is felt.
                                {"type": "HapticOnHit", "rb": ref(tip, "Rigidbody"), "audioSource": ref(tip, "AudioSource"),
                                 "velocityMinimum": 0.35,
                                 "particleEffect": asset("Effects/Impact"),
                                 "soundEffects": [asset("Sounds/Hit%d" % i) for i in (1, 2, 3)]}]


def impact_assets():
    write_asset("Effects/Impact", prefab("Impact", [{"type": "ParticleSystem", "looping": False, "duration": 0.3,
        "startLifetime": 0.35, "startSpeed": 2.5, "startSize": 0.07, "startColor": "#fff8e1", "rateOverTime": 0,
        "burstCount": 14, "shape": "Sphere", "shapeRadius": 0.05, "gravityModifier": 0.5, "maxParticles": 20}]))
    for i, (f, d) in enumerate([(220, 0.05), (180, 0.06), (260, 0.045)]):
        write_asset("Sounds/Hit%d" % (i + 1), {"type": "SynthClip", "waveform": "Noise", "volume": 0.5,
                                               "envelope": {"attack": 0.002, "release": 0.04},
                                               "notes": [{"frequency": f, "duration": d}]})


def countdown_feedback():
    """The pin countdown: a bar over the fighters, sweat on the player's thumb and the vibration."""
    obj("pinBar", "Pin Countdown", parent="canvas", active=False, comps=[rect((45, 170), (230, 30)),
        {"type": "RoundedImage", "color": [0, 0, 0, 0.55], "cornerRadii": [15, 15, 15, 15], "raycastTarget": False}])
    obj("pinBarFill", "Pin Countdown Fill", parent="pinBar", comps=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-8, -8]},
        {"type": "Image", "color": "#ff7043", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])
    # Whose pin it is: two players read the side's name on the bar.
    obj("pinBarLabel", "Pin Countdown Side", parent="pinBar", comps=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        text("", 22, "#ffffff")])
    # The driver stays active while the bar is hidden, so that it hears every countdown start.
    obj("pinBarDriver", "Pin Countdown Bar", parent="canvas", comps=[rect((0, 0), (0, 0)),
        {"type": "FillBarWithValue", "_image": ref("pinBarFill", "Image")},
        {"type": "BarCountdown", "_body": ref("pinBar"), "_fillBar": ref("pinBarDriver", "FillBarWithValue")},
        # Green while the player holds, red while the player is held.
        {"type": "CountdownBarLook", "fill": ref("pinBarFill", "Image"), "label": ref("pinBarLabel", "Text"),
         "pinColor": "#66bb6a", "pinnedColor": "#ef5350", "leftColor": LEFT_COLOUR, "rightColor": RIGHT_COLOUR}])
    obj("sweat", "Sweat", parent="PlayerThumb2", active=False, pos=[0, 0.45, -0.1], comps=[
        {"type": "ParticleSystem", "looping": True, "startLifetime": 0.7, "startSpeed": 1.2, "startSize": 0.09,
         "startColor": "#4fc3f7", "rateOverTime": 28, "shape": "Sphere", "shapeRadius": 0.15, "gravityModifier": 1.2}])
    obj("fingerEffects", "Finger Effects", comps=[{"type": "OnCountdownFingerEffects", "_sweating": ref("sweat"), "_doHaptics": True}])


def finger_cursor():
    """A finger on screen where the pointer is, for recordings."""
    obj("cursor", "Finger Cursor", parent="canvas", comps=[rect((0, 0), (1, 1)),
        {"type": "FingerCursor", "_hand": ref("cursorHand", "RoundedImage"), "_followOffset": [18, -30, 0],
         "_scaleDuration": 0.12, "_scaleTo": 0.85, "_fadeDuration": 0.15}])
    obj("cursorHand", "Finger", parent="cursor", comps=[rect((0, 0), (46, 64)),
        {"type": "RoundedImage", "color": [1, 0.93, 0.86, 0.9], "cornerRadii": [23, 23, 12, 12], "raycastTarget": False}])


skins("Player")
skins("Enemy")
impact_assets()
hit_feedback("Player")
hit_feedback("Enemy")
countdown_feedback()
finger_cursor()


def round_texts():
    """The encouragement only during a round, and only while the thumbs touch."""
    for o in objs:
        if o["id"] == "match":
            # The opponent's long thumb is higher whenever the thumbs are apart, so the text waits
            # for a contact to say who holds whom.
            o["components"].append({"type": "RoundTextVisibility", "label": ref("encourage", "Text"), "match": ref("match", "MatchSystem"),
                                    "onlyWhileTouching": True})


round_texts()


def camera_effects():
    phase_cameras()
    obj("confetti", "Win Confetti", pos=[0, 1.3, 0], active=False)
    confetti()
    obj("levelEffects", "Level Effects", comps=[{"type": "LevelEffects", "_winEffect": ref("confetti")}])
    coin_burst()
    # Last in the canvas, so the burst draws over the win window and the flying coins.
    # Showing the effect camera's texture from the start: until the camera takes the image over
    # (and hides it), it shows that see-through texture, never a blank white panel.
    obj("fxCoinImage", "Coin Burst Image", parent="canvas", comps=[rect((0, 60), (540, 540)),
        {"type": "RawImage", "raycastTarget": False, "texture": asset("Effects/CoinBurstTexture")},
        {"type": "FXRenderTexture", "fxType": asset("Effects/CoinBurst")}])


camera_effects()
even_poses()

path = os.path.normpath(os.path.join(ROOT, "assets", "scenes", "Duel.json"))
text = json.dumps({"objects": objs}, indent=1)
# --check: the committed scene must be what this script writes (edit here, run, commit both).
if CHECK:
    with open(path) as f:
        if f.read() != text:
            STALE.append(path)
    if STALE:
        sys.exit(f"{', '.join(STALE)} differ from what {os.path.basename(__file__)} writes: run it and commit both")
    sys.exit(0)
with open(path, "w") as f:
    f.write(text)
print(len(objs), "objects")
