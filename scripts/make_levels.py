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
        ((0.6, 1.6),   1.00,  1.05,  2.75,      28),
        ((0.4, 1.2),   1.15,  1.10,  3.0,       26),
        ((0.2, 0.9),   1.25,  1.15,  3.25,      24),
        ((0.0, 0.6),   1.32,  1.20,  3.5,       22)]


def level(n, duel):
    rest, speed, drive, countdown, round_time = duel
    pause = [round(ATTACK / speed + r, 2) for r in rest]
    components = [{"type": "Level", "_sceneNumber": 1},
                  {"type": "LevelDuelSettings", "opponentPause": list(pause), "countdownDuration": countdown,
                   "roundTime": round_time, "opponentSpeed": speed, "opponentDrive": drive}]
    return {"type": "Prefab", "objects": [{"id": "level", "name": "Level%d" % n, "components": components}]}


for i, duel in enumerate(DUEL):
    with open(os.path.join(OUT, "Level%d.json" % (i + 1)), "w") as f:
        json.dump(level(i + 1, duel), f, indent=1)
print(len(DUEL), "levels")
