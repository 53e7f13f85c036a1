#!/usr/bin/env python3
"""Writes the Gatherers sample: a field with rocks, three wood piles, a stockpile, six gatherers
and a wandering beast, and a runner collecting coins on its way to the finish."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
HALF_X, HALF_Z = 10, 15
FLOOR = "#8bc34a"
ROCK = "#9e9e9e"
WOOD = "#795548"

objects = []


def add(o):
    objects.append(o)
    return o


def mesh(kind, color, unlit=False):
    m = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if unlit:
        m["unlit"] = True
    return m


def look(id_, parent, kind, color, position, scale, rotation=None):
    o = {"id": id_, "name": id_, "parent": parent, "position": position, "scale": scale, "components": [mesh(kind, color)]}
    if rotation:
        o["rotation"] = rotation
    return add(o)


def label(id_, parent, text, position, size=20, color="#ffffff", char=0.05, rotation=(70, 0, 0)):
    return add({"id": id_, "name": id_, "parent": parent, "position": position, "rotation": list(rotation),
                "components": [{"type": "WorldText", "text": text, "fontSize": size, "characterSize": char,
                                "color": color, "fontStyle": "Bold", "sortingOrder": 5}]})


def rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size),
            "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5]}


# Camera looking almost straight down on the field, portrait screen.
add({"id": "camera", "name": "Main Camera", "position": [0, 33, -8.0], "rotation": [76, 0, 0], "tag": "MainCamera",
     "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": "#4e6e3a"}]})
add({"id": "light", "name": "Light", "position": [0, 10, 0], "rotation": [60, -30, 0],
     "components": [{"type": "Light", "intensity": 0.85, "ambient": [0.5, 0.5, 0.55, 1]}]})
add({"id": "game", "name": "Game", "components": [{"type": "GameStateMachine", "_startState": "Running"},
                                                   {"type": "_1_PushWinLoseState"}]})
add({"id": "progress", "name": "Progress", "components": [{"type": "GameProgressionDatabase"}]})
add({"id": "hasher", "name": "Units", "components": [{"type": "UnitHasher"}]})
add({"id": "dropper", "name": "Wood Dropper", "components": [{"type": "WoodDropper", "_prefab": {"asset": "Prefabs/WoodPile"}}]})

# The field: its top is the walkable ground at y = 0.
add({"id": "floor", "name": "Field", "position": [0, -0.5, 0], "scale": [2 * HALF_X, 1, 2 * HALF_Z],
     "components": [mesh("Box", FLOOR), {"type": "BoxCollider"}]})
for i, (x, z, sx, sz, ry) in enumerate([(-6.5, -1.5, 3.0, 1.2, 10), (1.5, -3.5, 1.2, 3.0, 0), (4.0, 5.0, 1.6, 1.6, 30),
                                        (-7.5, 4.5, 1.2, 2.6, 0), (-1.5, 7.5, 2.8, 1.0, -15), (0.5, -12.5, 1.4, 1.4, 20),
                                        (-3.0, 12.5, 1.4, 1.4, 0), (3.5, 12.0, 1.0, 2.0, 0)]):
    add({"id": f"rock{i}", "name": f"Rock {i + 1}", "position": [x, 0.6, z], "rotation": [0, ry, 0],
         "scale": [sx, 1.2, sz], "components": [mesh("Box", ROCK), {"type": "BoxCollider"}]})
# Fences along the runner's lane keep the gatherers off it.
add({"id": "fence", "name": "Lane Fence", "position": [6.3, 0.3, -1], "scale": [0.25, 0.6, 26],
     "components": [mesh("Box", "#d7ccc8"), {"type": "BoxCollider"}]})

# Wood piles.
for i, (x, z, n) in enumerate([(-6.0, 9.5, 60), (2.5, 9.0, 60), (-1.5, 2.5, 60)]):
    add({"id": f"pile{i}", "name": f"Wood Pile {i + 1}", "prefab": {"asset": "Prefabs/WoodPile"},
         "overrides": {"pile": {"position": [x, 0, z], "name": f"Wood Pile {i + 1}",
                                "components": {"GatherableResource": {"_totalAvailable": n}}}}})

# The stockpile, with its count on screen.
add({"id": "stock", "name": "Stockpile", "position": [-3.5, 0, -9],
     "components": [{"type": "StockPile", "_stockpileText": {"ref": "stockText", "component": "Text"}, "_maxHeld": 200}]})
look("stockBase", "stock", "Box", "#5d4037", [0, 0.15, 0], [3.0, 0.3, 2.2])
for i, (x, z) in enumerate([(-0.8, -0.4), (0, 0.4), (0.8, -0.4)]):
    look(f"stockLog{i}", "stock", "Cylinder", "#a1887f", [x, 0.55, z], [0.45, 0.5, 0.45], [0, 0, 90])
label("stockTitle", "stock", "STOCKPILE", [0, 0.2, -1.6], size=18, color="#fff3e0")

# Gatherers.
for i, (x, z) in enumerate([(-1.5, -7.5), (-3.0, -6.2), (-5.0, -6.5), (-6.5, -8.0), (-1.0, -10.5), (-6.0, -11.0)]):
    add({"id": f"g{i}", "name": f"Gatherer {i + 1}", "prefab": {"asset": "Prefabs/Gatherer"},
         "overrides": {"gatherer": {"position": [x, 0, z], "name": f"Gatherer {i + 1}"}}})

# The beast walks a loop past the piles and the stockpile.
waypoints = [(3.5, -1.0), (-4.5, 5.5), (4.5, 2.0), (-0.5, 11.0), (-4.0, -5.0), (3.0, -9.0)]
for i, (x, z) in enumerate(waypoints):
    add({"id": f"wp{i}", "name": f"Beast Waypoint {i + 1}", "position": [x, 0, z]})
add({"id": "beast", "name": "Beast", "position": [3.5, 0, -6],
     "components": [{"type": "NavMeshAgent", "speed": 2.2, "acceleration": 6, "radius": 0.6},
                    {"type": "Rigidbody", "isKinematic": True}, {"type": "BoxCollider", "size": [1.2, 1.0, 1.6], "center": [0, 0.5, 0]},
                    {"type": "Enemy"},
                    {"type": "Beast", "_destinations": [{"ref": f"wp{i}"} for i in range(len(waypoints))]}]})
look("beastBody", "beast", "Box", "#c62828", [0, 0.5, 0], [1.1, 0.8, 1.5])
look("beastHead", "beast", "Box", "#8e0000", [0, 0.8, 0.85], [0.7, 0.6, 0.6])
for i, x in enumerate([-0.25, 0.25]):
    look(f"beastEye{i}", "beast", "Sphere", "#ffeb3b", [x, 0.95, 1.15], [0.15, 0.15, 0.15])
# Dark on the bright grass, like the beast itself.
label("beastTitle", "beast", "BEAST", [0, 3.2, 0], size=18, color="#1b0000")
# The beast turns as it walks; its name should not.
objects[-1]["components"].append({"type": "RotationIgnorer"})

# The runner: straight up its lane, picking coins, to the finish.
LANE_X = 8.2
add({"id": "runner", "name": "Runner", "position": [LANE_X, 0, -13.5],
     "components": [{"type": "Rigidbody", "isKinematic": True}, {"type": "SphereCollider", "radius": 0.6, "center": [0, 0.6, 0], "isTrigger": True},
                    {"type": "Player"}, {"type": "PlayerMovement", "_speed": 2.4}, {"type": "CollectablesPicker"}]})
look("runnerBody", "runner", "Capsule", "#1e88e5", [0, 0.6, 0], [0.6, 0.6, 0.6])
look("runnerCap", "runner", "Sphere", "#ffca28", [0, 1.25, 0.1], [0.4, 0.25, 0.4])
# The lane runs along the field's right edge: the name goes on the inner side of the runner.
label("runnerTitle", "runner", "RUNNER", [-2.8, 1.2, 0], size=16, color="#0d47a1")

coins = []
for i, z in enumerate([-10.5, -8, -5.5, -3, 5, 7.5, 10]):
    coins.append((f"coin{i}", LANE_X, z, False))
for i, z in enumerate([0.0, 1.2, 2.4]):
    coins.append((f"magnet{i}", 7.0 if i % 2 == 0 else 9.4, z, True))
for id_, x, z, magnet in coins:
    comps = [{"type": "SphereCollider", "radius": 0.35, "isTrigger": True}, {"type": "Coin", "_cost": 1}]
    if magnet:
        comps.append({"type": "MagnetizeToPlayer", "magnetStartForce": 0.05, "magnetForceIncrease": 1.04})
    add({"id": id_, "name": "Magnet Coin" if magnet else "Coin", "position": [x, 0.6, z], "components": comps})
    look(id_ + "Look", id_, "Cylinder", "#ffd600", [0, 0, 0], [0.55, 0.06, 0.55], [90, 0, 0])
# Entering this stretch pulls the loose coins to the runner.
add({"id": "magnetZone", "name": "Magnet Zone", "position": [LANE_X, 0.6, -0.5], "components": [
    {"type": "BoxCollider", "size": [3.2, 1.5, 1.0], "isTrigger": True},
    {"type": "DoActionOnPlayerEnter", "_once": True, "_action": [
        {"target": {"ref": f"magnet{i}", "component": "MagnetizeToPlayer"}, "operation": "StartMagnetize"} for i in range(3)]}]})

add({"id": "finish", "name": "Finish", "position": [LANE_X, 0.75, 13.2], "components": [
    {"type": "BoxCollider", "size": [3.0, 1.5, 0.6], "isTrigger": True},
    {"type": "Finish", "_activateOnWin": {"ref": "winText"}}]})
# A win does not stop a runner; the line past the finish does.
add({"id": "stopLine", "name": "Stop Line", "position": [LANE_X, 0.75, 14.0], "components": [
    {"type": "BoxCollider", "size": [3.0, 1.5, 0.4], "isTrigger": True},
    {"type": "DoActionOnPlayerEnter", "_action": [
        {"target": {"ref": "runner", "component": "PlayerMovement"}, "operation": "SetCanMove", "argument": False}]}]})
for i, x in enumerate([-1.5, 1.5]):
    look(f"post{i}", "finish", "Box", "#fafafa", [x, 0.25, 0], [0.2, 2.0, 0.2])
look("banner", "finish", "Box", "#e53935", [0, 1.2, 0], [3.2, 0.45, 0.1])
# On the banner, between the posts.
label("finishTitle", "finish", "FINISH", [0, 1.25, -0.12], size=15, rotation=(20, 0, 0))

# Interface: a title, the runner's way to the finish, the stockpile's count.
add({"id": "canvas", "name": "Canvas", "components": [rect((0, 0), (540, 960)),
                                                     {"type": "Canvas", "referenceResolution": [540, 960], "screenMatchMode": "Expand"}]})
add({"id": "title", "name": "Title", "parent": "canvas", "components": [
    rect((0, 440), (520, 50)), {"type": "Text", "text": "GATHERERS", "fontSize": 34, "color": "#ffffff",
                               "alignment": "MiddleCenter", "raycastTarget": False}]})
add({"id": "barBack", "name": "Runner Progress", "parent": "canvas", "components": [
    rect((0, 395), (420, 22)), {"type": "RoundedImage", "color": [0, 0, 0, 0.4], "cornerRadii": [11, 11, 11, 11], "raycastTarget": False},
    {"type": "PlayerToFinishFillBar", "_image": {"ref": "barFill", "component": "Image"}}]})
add({"id": "barFill", "name": "Runner Progress Fill", "parent": "barBack", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#42a5f5", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}]})
add({"id": "barText", "name": "Runner Progress Label", "parent": "canvas", "components": [
    rect((0, 365), (420, 30)), {"type": "Text", "text": "RUNNER TO FINISH", "fontSize": 18, "color": "#e3f2fd",
                               "alignment": "MiddleCenter", "raycastTarget": False}]})
add({"id": "legend", "name": "Legend", "parent": "canvas", "components": [
    rect((0, -445), (520, 50)), {"type": "Text", "text": "Gatherers carry wood to the stockpile and run from the beast",
                                "fontSize": 16, "color": "#f1f8e9", "alignment": "MiddleCenter", "raycastTarget": False}]})
add({"id": "stockText", "name": "Stock Count", "parent": "canvas", "components": [
    rect((0, 0), (200, 40)), {"type": "Text", "text": "", "fontSize": 26, "color": "#fff8e1", "fontStyle": "Bold",
                             "alignment": "MiddleCenter", "raycastTarget": False}]})

# Last, so that it covers the bar it replaces.
add({"id": "winText", "name": "Runner Wins", "parent": "canvas", "active": False, "components": [
    rect((0, 385), (440, 76)), {"type": "RoundedImage", "color": [0.1, 0.2, 0.1, 1], "cornerRadii": [20, 20, 20, 20],
                               "raycastTarget": False}]})
add({"id": "winLabel", "name": "Runner Wins Label", "parent": "winText", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "RUNNER WINS!", "fontSize": 48, "color": "#ffeb3b", "fontStyle": "Bold",
                               "alignment": "MiddleCenter", "raycastTarget": False}]})

scene = {"objects": objects}

gatherer = {"type": "Prefab", "objects": [
    {"id": "gatherer", "name": "Gatherer", "components": [
        {"type": "NavMeshAgent", "speed": 3.0, "acceleration": 10, "radius": 0.35, "height": 1.6, "updateRotation": False},
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "SphereCollider", "radius": 2.5, "center": [0, 0.5, 0], "isTrigger": True},
        {"type": "Animator", "controller": {"asset": "Animations/Gatherer"}},
        {"type": "Gatherer", "_maxCarried": 12}]},
    {"id": "body", "name": "Body", "parent": "gatherer", "position": [0, 0.6, 0], "scale": [0.75, 0.6, 0.75],
     "components": [mesh("Capsule", "#3949ab")]},
    {"id": "head", "name": "Head", "parent": "gatherer", "position": [0, 1.35, 0], "scale": [0.5, 0.5, 0.5],
     "components": [mesh("Sphere", "#ffcc80")]},
    {"id": "basket", "name": "Basket", "parent": "gatherer", "position": [0, 0.65, -0.45], "scale": [0.6, 0.45, 0.25],
     "components": [mesh("Box", WOOD)]},
    {"id": "puff", "name": "Fright", "parent": "gatherer", "position": [0, 1.2, 0], "rotation": [-90, 0, 0],
     "components": [{"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.6, "startLifetime": 0.7,
                     "startSpeed": 2.5, "startSize": 0.25, "startColor": "#ffffff", "rateOverTime": 0, "burstCount": 14,
                     "burstTime": 0, "shapeAngle": 40, "shapeRadius": 0.2}]},
    {"id": "load", "name": "Load", "parent": "gatherer", "position": [0, 2.0, 0.8], "rotation": [70, 0, 0],
     "components": [{"type": "WorldText", "text": "0", "fontSize": 22, "characterSize": 0.05, "color": "#ffffff",
                     "fontStyle": "Bold", "sortingOrder": 5}, {"type": "GatheredText"}]}]}

pile = {"type": "Prefab", "objects": [
    {"id": "pile", "name": "Wood Pile", "components": [{"type": "GatherableResource", "_totalAvailable": 20}]},
    {"id": "logs", "name": "Logs", "parent": "pile", "position": [0, 0.35, 0], "scale": [1.5, 0.7, 1.5],
     "components": [mesh("Cylinder", WOOD)]},
    {"id": "top", "name": "Top", "parent": "pile", "position": [0, 0.75, 0], "scale": [0.9, 0.15, 0.9],
     "components": [mesh("Cylinder", "#a1887f")]}]}


def clip(length, loop, curves):
    return {"type": "AnimationClip", "length": length, "loop": loop,
            "curves": [{"path": p, "property": prop, "keys": [list(k) for k in keys]} for p, prop, keys in curves]}


# The look follows the gatherer's state: standing, walking (a bob), chopping (a bow per take) and
# fleeing (quick hops).
BODY_Y, HEAD_Y, BASKET_Y = 0.6, 1.35, 0.65
clips = {
    "GathererIdle": clip(1, True, [("Body", "localPosition.y", [(0, BODY_Y), (1, BODY_Y)]),
                                   ("Head", "localPosition.y", [(0, HEAD_Y), (1, HEAD_Y)]),
                                   ("Head", "localEulerAngles.x", [(0, 0), (1, 0)])]),
    "GathererWalk": clip(0.5, True, [("Body", "localPosition.y", [(0, BODY_Y), (0.25, BODY_Y + 0.12), (0.5, BODY_Y)]),
                                     ("Head", "localPosition.y", [(0, HEAD_Y), (0.25, HEAD_Y + 0.12), (0.5, HEAD_Y)]),
                                     ("Basket", "localPosition.y", [(0, BASKET_Y), (0.25, BASKET_Y + 0.12), (0.5, BASKET_Y)])]),
    "GathererChop": clip(0.3, False, [("Head", "localPosition.z", [(0, 0), (0.12, 0.3), (0.3, 0)]),
                                      ("Head", "localPosition.y", [(0, HEAD_Y), (0.12, HEAD_Y - 0.2), (0.3, HEAD_Y)]),
                                      ("Body", "localEulerAngles.x", [(0, 0), (0.12, 25), (0.3, 0)])]),
    "GathererFlee": clip(0.3, True, [("Body", "localPosition.y", [(0, BODY_Y), (0.15, BODY_Y + 0.35), (0.3, BODY_Y)]),
                                     ("Head", "localPosition.y", [(0, HEAD_Y), (0.15, HEAD_Y + 0.35), (0.3, HEAD_Y)]),
                                     ("Basket", "localPosition.y", [(0, BASKET_Y), (0.15, BASKET_Y + 0.35), (0.3, BASKET_Y)])]),
}
controller = {
    "type": "AnimatorController",
    "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Harvest", "type": "Trigger"}, {"name": "Flee", "type": "Bool"}],
    "states": [{"name": n[len("Gatherer"):], "clip": {"asset": "Animations/" + n}} for n in clips],
    "transitions": [
        {"from": "*", "to": "Flee", "conditions": [{"parameter": "Flee", "mode": "If"}], "duration": 0.1,
         "canTransitionToSelf": False},
        {"from": "Flee", "to": "Idle", "conditions": [{"parameter": "Flee", "mode": "IfNot"}], "duration": 0.15},
        {"from": "*", "to": "Chop", "conditions": [{"parameter": "Harvest", "mode": "If"}], "duration": 0.05},
        {"from": "Chop", "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.05},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}], "duration": 0.1},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5}], "duration": 0.1},
    ],
}


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


os.makedirs(os.path.join(ROOT, "scenes", "samples"), exist_ok=True)
write("scenes/samples/Gatherers.json", scene)
write("Prefabs/Gatherer.json", gatherer)
write("Prefabs/WoodPile.json", pile)
for name, data in clips.items():
    write(f"Animations/{name}.json", data)
write("Animations/Gatherer.json", controller)
