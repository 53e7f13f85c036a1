#!/usr/bin/env python3
# Writes assets/scenes/samples/Coins.json: the reward interface on its own, playing itself. Waves of
# coins fly to the money bar (a stream, a rain that pays per coin, a bunch), the bar below counts
# towards the next 50 coins and the dots count the waves.
import json, os
objs = []
def obj(id, name, parent=None, comps=(), active=True):
    o = {"id": id, "name": name}
    if parent: o["parent"] = parent
    if not active: o["active"] = False
    o["components"] = list(comps)
    objs.append(o)
def ref(id, comp=None):
    r = {"ref": id}
    if comp: r["component"] = comp
    return r
def asset(p): return {"asset": p}
def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size),
            "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot)}
def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
def text(t, size, color="#ffffff", align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
def rounded(color, r):
    return {"type": "RoundedImage", "color": color, "cornerRadii": [r] * 4, "raycastTarget": False}

obj("camera", "Main Camera", comps=[{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#3d5a80"}])
obj("progress", "Progress", comps=[{"type": "GameProgressionDatabase"}])
obj("canvas", "Canvas", comps=[rect((0, 0), (540, 960)), {"type": "Canvas", "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5}])

obj("title", "Title", parent="canvas", comps=[rect((0, 200), (500, 90)), text("COINS!", 64, "#ffd23c"),
    {"type": "RandomPhraseLabel", "_phrases": ["COINS!", "KA-CHING!", "RICH!", "JACKPOT!"]}])
obj("fps", "FPS", parent="canvas", comps=[rect((16, -10), (200, 48), anchor=(0, 1), pivot=(0, 1)),
    text("FPS", 26, "#ffffffb0", "MiddleLeft"), {"type": "FPSLabel", "_label": ref("fps", "Text"), "_preText": "FPS "}])

obj("goal", "Goal Bar", parent="canvas", comps=[rect((0, 90), (360, 26)), rounded([0, 0, 0, 0.35], 13)])
obj("goalFill", "Goal Fill", parent="goal", comps=[stretch(),
    {"type": "Image", "color": "#ffca28", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False},
    {"type": "CoinGoalBar", "_image": ref("goalFill", "Image"), "_lerp": 0.15}])
obj("goalText", "Goal Text", parent="canvas", comps=[rect((0, 130), (360, 40)), text("NEXT 50", 24, "#ffffffc0")])

obj("dots", "Wave Dots", parent="canvas", comps=[rect((0, 20), (300, 50)),
    {"type": "WaveDots", "_director": ref("director", "CoinsSampleDirector")}])
for i in range(5):
    d = "dot%d" % i
    obj(d, "Dot %d" % (i + 1), parent="dots", comps=[rect((-120 + 60 * i, 0), (36, 36)),
        {"type": "Dot", "_onBody": ref(d + "On"), "_offBody": ref(d + "Off")}])
    obj(d + "On", "On", parent=d, comps=[rect((0, 0), (36, 36)), rounded("#ffd23cff", 18)])
    obj(d + "Off", "Off", parent=d, comps=[rect((0, 0), (36, 36)), rounded([1, 1, 1, 0.25], 18)])

obj("moneyBar", "Money Bar", parent="canvas", comps=[rect((-14, -10), (170, 50), anchor=(1, 1), pivot=(1, 1)),
    rounded([0, 0, 0, 0.35], 25), {"type": "MoneyBarMark"},
    {"type": "MoneyLabel", "_label": ref("moneyText", "Text"), "_icon": ref("moneyCoin"), "_punchMode": "Label",
     "_numericAnimationDuration": 0.4}])
obj("moneyCoin", "Money Coin", parent="moneyBar", comps=[rect((-56, 0), (44, 44)), rounded("#e09a00ff", 22),
    {"type": "FlyingUIIcon"}, {"type": "PunchAnimation", "_isPunchUI": True, "_playMode": "PlayByScript"}])
obj("moneyCoinFace", "Face", parent="moneyCoin", comps=[rect((0, 0), (32, 32)), rounded("#ffd23cff", 16)])
obj("moneyText", "Money", parent="moneyBar", comps=[rect((24, 0), (104, 46)), text("0", 32, "#ffffff", "MiddleLeft")])

obj("coinPool", "Coin Pool", parent="canvas", comps=[stretch(), {"type": "PoolHub", "_poolTypes": [asset("Pools/Coin")]}])
obj("flyingCoins", "Flying Coins", comps=[{"type": "FlyingUISpawner", "_defaultSpawnSettings": asset("UI/CoinStream")}])
obj("director", "Director", comps=[{"type": "AudioSource", "playOnAwake": False},
    {"type": "SoundPresetPlayer", "soundPresets": [asset("Sounds/CoinPreset")]},
    {"type": "CoinsSampleDirector", "_rain": asset("UI/CoinRain"), "_sound": ref("director", "SoundPresetPlayer"),
     "_period": 1.2, "_count": 5, "_bunchReward": 10}])
obj("spine", "Game", comps=[{"type": "GameStateMachine", "_startState": "Running"}])

json.dump({"objects": objs}, open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "samples", "Coins.json"), "w"), indent=1)
print(len(objs), "objects")
