#!/usr/bin/env python3
# Writes the level templates assets/Levels/Level1..5.json: how hard each level's opponent is and
# how the level looks. Harder levels attack sooner and faster, bear down harder, need a longer
# pin and give less time per round; scripts/difficulty measures the result.
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Levels")

# The pause between attacks is counted from the start of one attack to the start of the next, so
# it is the length of an attack at the level's speed plus a rest; a pause shorter than an attack
# would cut it off before it comes down, and there would be nothing to read.
ATTACK = 2.6
#        rest (s)      speed  drive  countdown  round
DUEL = [((0.8, 2.0),   0.80,  1.00,  2.5,       30),
        ((0.6, 1.6),   1.05,  1.05,  2.75,      28),
        ((0.4, 1.2),   1.26,  1.10,  3.0,       26),
        ((0.2, 0.9),   1.27,  1.15,  3.25,      24),
        ((0.0, 0.6),   1.295,  1.20,  3.5,       22)]


#        sky        table      mat        opponent's outfit
LOOK = [("#6fa8dc", "#8d5a3b", "#2e7d4f", 0),   # a kitchen table in daylight
        ("#f6b26b", "#6d4c41", "#1565c0", 1),   # an evening in the den
        ("#b4a7d6", "#455a64", "#ad1457", 2),   # the arcade
        ("#93c47d", "#5d4037", "#f9a825", 0),   # the garden bench
        ("#3d2b56", "#212121", "#c62828", 1)]   # the championship at night


def tutorial():
    """Level 1's first screen: a thumb with an arrow, until the first touch."""
    def ui(id, name, parent, pos, size, comps):
        return {"id": id, "name": name, "parent": parent, "components": [
            {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size),
             "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5]}] + comps}
    label = lambda t, size: {"type": "Text", "text": t, "fontSize": size, "color": "#ffffff", "alignment": "MiddleCenter",
                             "raycastTarget": False, "outlineColor": [0.1, 0.08, 0.15, 0.9], "outlineWidth": 3}
    rounded = lambda colour, r: {"type": "RoundedImage", "color": colour, "cornerRadii": r, "raycastTarget": False}
    return [
        ui("tutorial", "Tutorial", "level", (0, 0), (540, 960),
           [{"type": "Canvas", "referenceResolution": [540, 960], "screenMatchMode": "Expand"}, {"type": "Tutorial"}]),
        # Between the tap prompt and the players button, the thumb off to the side of the button.
        ui("tutorialShade", "Shade", "tutorial", (0, -285), (540, 190), [rounded([0, 0, 0, 0.35], [30, 30, 30, 30])]),
        ui("tutorialText", "Hint", "tutorial", (0, -220), (520, 60), [label("DRAG UP TO STAND TALL", 36)]),
        ui("tutorialThumb", "Thumb", "tutorial", (-175, -320), (56, 100), [rounded([1, 0.87, 0.75, 1], [28, 28, 16, 16])]),
        ui("tutorialNail", "Nail", "tutorialThumb", (0, 28), (36, 32), [rounded([1, 0.95, 0.93, 1], [16, 16, 11, 11])]),
        ui("tutorialArrow", "Arrow", "tutorial", (-95, -300), (80, 80), [label("\u25b2", 56)]),
    ]


def level(n, duel, look):
    rest, speed, drive, countdown, round_time = duel
    pause = [round(ATTACK / speed + r, 2) for r in rest]
    sky, table, mat, outfit = look
    components = [{"type": "Level", "_sceneNumber": 1},
                  {"type": "LevelDuelSettings", "opponentPause": pause, "countdownDuration": countdown,
                   "roundTime": round_time, "opponentSpeed": speed, "opponentDrive": drive},
                  {"type": "LevelLook", "skyColor": sky, "tableColor": table, "matColor": mat, "opponentSkin": outfit}]
    objects = [{"id": "level", "name": "Level%d" % n, "components": components}]
    if n == 1:
        objects += tutorial()
    return {"type": "Prefab", "objects": objects}


for i, (duel, look) in enumerate(zip(DUEL, LOOK)):
    with open(os.path.join(OUT, "Level%d.json" % (i + 1)), "w") as f:
        json.dump(level(i + 1, duel, look), f, indent=1)
print(len(DUEL), "levels")
