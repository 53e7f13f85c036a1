#!/usr/bin/env python3
# Writes the gameplay kit's sample scene and the templates, clips and materials it uses.
import json
import os

A = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets') + '/'
def look(id_, parent, mesh, scale, color, pos=(0,0,0)):
    return {"id": id_, "name": id_, "parent": parent, "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}
def joint(conn, anchor, lo=-40, hi=40, y=25, z=35):
    return {"type": "ConfigurableJoint", "connectedBody": {"ref": conn, "component": "Rigidbody"},
            "anchor": list(anchor),
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
            "lowAngularXLimit": {"limit": lo}, "highAngularXLimit": {"limit": hi},
            "angularYLimit": {"limit": y}, "angularZLimit": {"limit": z}}
def body(mass):
    return {"type": "Rigidbody", "mass": mass, "isKinematic": True, "angularDrag": 0.5}
mark = {"type": "DieOnCollideWithBullet", "_health": {"ref": "dummy", "component": "Health"}}
skin = "#e8b88a"; shirt = "#d9534f"; pants = "#3b5b92"
objs = []
objs.append({"id": "dummy", "name": "Dummy", "components": [
    {"type": "Health", "_maxPoints": 150, "_isBlinkOnDamage": True, "_isRagdollDeath": True,
     "_hitEffect": {"asset": "Prefabs/KitHitSpark"}},
    {"type": "Animator", "controller": {"asset": "Animations/KitDummy"}},
    {"type": "RagdollOperations", "pullAwayForce": [3.5, 5], "_forceMode": "VelocityChange", "_pushAwayForceDelay": 0.05,
     "_fadeAwayDuration": 1.2, "_fadeAwayColor": "#8a8a8a",
     "_renderer": {"ref": "ChestLook", "component": "MeshRenderer"}, "_animator": {"ref": "dummy", "component": "Animator"},
     "_rbs": [{"ref": n, "component": "Rigidbody"} for n in
              ["Pelvis","Chest","Head","UpperArmL","LowerArmL","UpperArmR","LowerArmR","ThighL","ShinL","ThighR","ShinR"]],
     "_colliders": []}]})
def part(id_, parent, pos, mass, collider, jointc, looks, rot=(0, 0, 0)):
    comps = [body(mass), collider, mark]
    if jointc: comps.append(jointc)
    objs.append({"id": id_, "name": id_, "parent": parent, "position": list(pos), "rotation": list(rot), "components": comps})
    for l in looks: objs.append(l)
part("Pelvis", "dummy", (0, 0.95, 0), 3, {"type": "BoxCollider", "size": [0.34, 0.2, 0.2]}, None,
     [look("PelvisLook", "Pelvis", "Box", (0.36, 0.2, 0.2), pants)])
part("Chest", "Pelvis", (0, 0.3, 0), 4, {"type": "BoxCollider", "size": [0.4, 0.38, 0.22]}, joint("Pelvis", (0, -0.19, 0), -20, 30, 20, 15),
     [look("ChestLook", "Chest", "Box", (0.4, 0.38, 0.22), shirt)])
part("Head", "Chest", (0, 0.35, 0), 1.2, {"type": "SphereCollider", "radius": 0.12}, joint("Chest", (0, -0.13, 0), -30, 30, 40, 25),
     [look("HeadLook", "Head", "Sphere", (0.24, 0.24, 0.24), skin),
      look("EyeL", "Head", "Sphere", (0.04, 0.05, 0.02), "#222222", (-0.045, 0.03, -0.11)),
      look("EyeR", "Head", "Sphere", (0.04, 0.05, 0.02), "#222222", (0.045, 0.03, -0.11))])
for side, sx in (("L", -1), ("R", 1)):
    part("UpperArm"+side, "Chest", (sx*0.28, 0.15, 0), 0.8,
         {"type": "CapsuleCollider", "radius": 0.06, "height": 0.28, "direction": 1, "center": [0, -0.14, 0]},
         joint("Chest", (0, 0, 0), -60, 60, 40, 70),
         [look("UpperArm"+side+"Look", "UpperArm"+side, "Capsule", (0.12, 0.14, 0.12), shirt, (0, -0.14, 0))],
         (0, 0, sx * 12))
    part("LowerArm"+side, "UpperArm"+side, (0, -0.3, 0), 0.6,
         {"type": "CapsuleCollider", "radius": 0.05, "height": 0.28, "direction": 1, "center": [0, -0.14, 0]},
         joint("UpperArm"+side, (0, 0, 0), -80, 5, 10, 10),
         [look("LowerArm"+side+"Look", "LowerArm"+side, "Capsule", (0.1, 0.14, 0.1), skin, (0, -0.14, 0))])
    part("Thigh"+side, "Pelvis", (sx*0.13, -0.11, 0), 2,
         {"type": "CapsuleCollider", "radius": 0.07, "height": 0.4, "direction": 1, "center": [0, -0.2, 0]},
         joint("Pelvis", (0, 0, 0), -70, 30, 20, 25),
         [look("Thigh"+side+"Look", "Thigh"+side, "Capsule", (0.14, 0.2, 0.14), pants, (0, -0.2, 0))])
    part("Shin"+side, "Thigh"+side, (0, -0.42, 0), 1.2,
         {"type": "CapsuleCollider", "radius": 0.06, "height": 0.4, "direction": 1, "center": [0, -0.2, 0]},
         joint("Thigh"+side, (0, 0, 0), -5, 80, 5, 5),
         [look("Shin"+side+"Look", "Shin"+side, "Capsule", (0.12, 0.2, 0.12), "#4a3b2a", (0, -0.2, 0))])
ragdoll = objs[0]["components"].pop(2)
next(o for o in objs if o["id"] == "Pelvis")["components"].append(ragdoll)
# a health bar floating over the head
objs.append({"id": "bar", "name": "Health Bar", "parent": "dummy", "scale": [0.01, 0.01, 0.01],
  "components": [{"type": "RectTransform", "anchoredPosition": [0, 1.95], "sizeDelta": [80, 10], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5]},
                 {"type": "Canvas", "renderMode": "WorldSpace"},
                 {"type": "Image", "color": "#202020", "raycastTarget": False},
                 {"type": "Slider", "interactable": False, "fillRect": {"ref": "fill", "component": "RectTransform"}},
                 {"type": "HealthBar", "targetHealth": {"ref": "dummy", "component": "Health"},
                  "fill": {"ref": "fill", "component": "Image"},
                  "gradient": {"keys": [{"time": 0, "color": "#e53935"}, {"time": 0.5, "color": "#fdd835"}, {"time": 1, "color": "#43a047"}]}}]})
objs.append({"id": "fillArea", "name": "Fill Area", "parent": "bar", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]}]})
objs.append({"id": "fill", "name": "Fill", "parent": "fillArea", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#43a047", "raycastTarget": False}]})
json.dump({"type": "Prefab", "objects": objs}, open(A+'Prefabs/KitDummy.json', 'w'), indent=1)

json.dump({"type": "Prefab", "objects": [{"id": "spark", "name": "Hit Spark", "scale": [0.25, 0.25, 0.25], "components": [
    {"type": "MeshRenderer", "mesh": "Sphere", "color": "#ffeb3b", "unlit": True},
    {"type": "KitFlash", "_lifetime": 0.25}]}]}, open(A+'Prefabs/KitHitSpark.json', 'w'), indent=1)

json.dump({"type": "Prefab", "objects": [{"id": "bullet", "name": "Bullet", "scale": [0.12, 0.12, 0.12], "components": [
    {"type": "Rigidbody", "mass": 0.2, "useGravity": False},
    {"type": "SphereCollider", "radius": 0.5},
    {"type": "MeshRenderer", "mesh": "Sphere", "color": "#ffc107", "unlit": True},
    {"type": "Bullet"}, {"type": "PoolMember"}]}]}, open(A+'Prefabs/KitBullet.json', 'w'), indent=1)
import os
os.makedirs(A+'Pools', exist_ok=True)
json.dump({"type": "PoolType", "poolName": "KitBullet", "prefab": {"asset": "Prefabs/KitBullet"}, "size": 6, "sizeUp": 4,
           "lifetime": 2.5}, open(A+'Pools/KitBullet.json', 'w'), indent=1)

# a crate broken into eight pieces that bursts as it is dropped
crate = [{"id": "crate", "name": "Crate", "components": [
    {"type": "RandomSwiftApplier", "_amplitude": 2.2, "_axes": [1, 0, 0.3]},
    {"type": "RandomRotationApplier", "_amplitude": 180, "_axes": [0, 1, 0]},
    {"type": "SmartFractureDebris", "_debrisLifetime": [2.5, 3.5],
     "cachedRbs": [{"ref": "p%d" % i, "component": "Rigidbody"} for i in range(8)]},
    {"type": "ExplosionForceApplier", "_force": [6, 9], "_radius": [1.5, 2], "_upwardsModifier": 0.3,
     "_origin": {"ref": "blast"}}]},
    {"id": "blast", "name": "Blast", "parent": "crate", "position": [0, -0.3, 0]}]
i = 0
for x in (-1, 1):
    for y in (-1, 1):
        for z in (-1, 1):
            crate.append({"id": "p%d" % i, "name": "Debris", "parent": "crate", "position": [x*0.13, y*0.13, z*0.13],
                          "scale": [0.24, 0.24, 0.24], "components": [
                {"type": "MeshRenderer", "mesh": "Box", "color": "#a1887f"},
                {"type": "Rigidbody", "mass": 0.3},
                {"type": "BoxCollider"},
                {"type": "RandomScaleApplier", "_scaleRange": [0.8, 1.15], "_isRelative": True},
                {"type": "RandomMaterialApplier", "_materials": [{"asset": "Materials/KitWood"}, {"asset": "Materials/KitWoodDark"}, {"asset": "Materials/KitWoodLight"}]}]})
            i += 1
json.dump({"type": "Prefab", "objects": crate}, open(A+'Prefabs/KitCrate.json', 'w'), indent=1)
for n, c in (("KitWood", "#a1887f"), ("KitWoodDark", "#6d4c41"), ("KitWoodLight", "#d7b899")):
    json.dump({"type": "Material", "color": c}, open(A+'Materials/%s.json' % n, 'w'), indent=1)

# idle: the head looks about, the forearms sway
clip = {"type": "AnimationClip", "length": 2.4, "loop": True, "curves": [
    {"path": "Pelvis/Chest/Head", "property": "localEulerAngles.y", "keys": [[0, -12], [1.2, 12], [2.4, -12]]},
    {"path": "Pelvis/Chest/UpperArmL/LowerArmL", "property": "localEulerAngles.x", "keys": [[0, -10], [1.2, -25], [2.4, -10]]},
    {"path": "Pelvis/Chest/UpperArmR/LowerArmR", "property": "localEulerAngles.x", "keys": [[0, -25], [1.2, -10], [2.4, -25]]},
    {"path": "Pelvis/Chest", "property": "localEulerAngles.z", "keys": [[0, -3], [1.2, 3], [2.4, -3]]}]}
json.dump(clip, open(A+'Animations/KitDummyIdle.json', 'w'), indent=1)
json.dump({"type": "AnimatorController", "parameters": [], "states": [{"name": "Idle", "clip": {"asset": "Animations/KitDummyIdle"}}],
           "transitions": [], "defaultState": "Idle"}, open(A+'Animations/KitDummy.json', 'w'), indent=1)

# the scene
scene = [
 {"id": "camera", "name": "Main Camera", "position": [0, 2.3, -7.2], "rotation": [9, 0, 0], "tag": "MainCamera",
  "components": [{"type": "Camera", "fieldOfView": 55, "clearFlags": "SolidColor", "backgroundColor": "#9cc9e8"}]},
 {"id": "light", "name": "Light", "position": [0, 5, 0], "rotation": [50, -30, 0],
  "components": [{"type": "Light", "intensity": 0.9, "ambient": [0.45, 0.45, 0.5, 1]}]},
 {"id": "ground", "name": "Ground", "position": [0, -0.1, 0], "scale": [14, 0.2, 10],
  "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#7cb342"}, {"type": "BoxCollider"}]},
 {"id": "wall", "name": "Back Wall", "position": [0, 1.5, 3.5], "scale": [14, 3, 0.2],
  "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#e0d6c8"}, {"type": "BoxCollider"}]},
]
xs = [-1.65, -0.55, 0.55, 1.65]
for k, x in enumerate(xs):
    scene.append({"id": "d%d" % k, "name": "Dummy %d" % (k + 1), "prefab": {"asset": "Prefabs/KitDummy"},
                  "overrides": {"dummy": {"position": [x, 0, 0.5], "name": "Dummy %d" % (k + 1)}}})
scene += [
 {"id": "gun", "name": "Gun", "position": [-0.9, 0.95, -3.4],
  "components": [{"type": "KitGun", "_bullet": {"asset": "Pools/KitBullet"}, "_speed": 8, "_firstShot": 1.0,
                  "_delayBetweenShots": 0.9,
                  "_targets": [{"ref": "d%d" % k, "component": "Health"} for k in range(4)]}]},
 {"id": "gunBody", "name": "Gun Body", "parent": "gun", "scale": [0.18, 0.18, 0.5],
  "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#37474f"}]},
 {"id": "gunBarrel", "name": "Gun Barrel", "parent": "gun", "position": [0, 0.02, 0.35], "rotation": [90, 0, 0], "scale": [0.08, 0.15, 0.08],
  "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#263238"}]},
 {"id": "gunStand", "name": "Gun Stand", "position": [-0.9, 0.42, -3.4], "scale": [0.08, 0.42, 0.08],
  "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#546e7a"}]},
 {"id": "spawner", "name": "Debris Spawner", "position": [0, 4, 2.2],
  "components": [{"type": "TimeSpawner", "prefab": {"asset": "Prefabs/KitCrate"}, "_delayBetweenSpawns": [1.2, 2.0]},
]},
 {"id": "pools", "name": "Pools", "components": [{"type": "PoolHub", "_poolTypes": [{"asset": "Pools/KitBullet"}]}]},
 {"id": "director", "name": "Kit Director", "components": [
     {"type": "KitDirector", "_targets": [{"ref": "d%d" % k, "component": "Health"} for k in range(4)],
      "_label": {"ref": "label", "component": "Text"}}]},
 {"id": "canvas", "name": "Canvas", "components": [
     {"type": "RectTransform", "sizeDelta": [540, 960], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5]},
     {"type": "Canvas", "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5}]},
 {"id": "title", "name": "Title", "parent": "canvas", "components": [
     {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [0, 60]},
     {"type": "Text", "text": "GAMEPLAY KIT", "fontSize": 40, "color": "#ffffff", "alignment": "MiddleCenter", "raycastTarget": False}]},
 {"id": "label", "name": "Kills", "parent": "canvas", "components": [
     {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -100], "sizeDelta": [0, 40]},
     {"type": "Text", "text": "KNOCKED OUT 0 / 4", "fontSize": 26, "color": "#263238", "alignment": "MiddleCenter", "raycastTarget": False}]},
]
json.dump({"objects": scene}, open(A+'scenes/samples/Kit.json', 'w'), indent=1)
