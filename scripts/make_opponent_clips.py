#!/usr/bin/env python3
# Writes the opponent's hand clips (assets/Animations/Enemy*.json) from a few key poses, so that an
# attack's reach and rhythm are tuned in one place. A pose is (Thumb1 forward bend, Thumb1 sideways
# lean, Thumb2 forward bend) in degrees; forward is towards the player.
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Animations")

REST = (-14, 0, 5)        # upright, leaning back out of reach
REAR = (-30, 0, -5)       # rears back to swing: the warning
OVER = (14, 0, 30)        # comes forward high, over a thumb that stands tall
CURL = (-14, 0, 110)      # then curls down hard on whatever is under it


def attack(side, warning):
    """Rears back for `warning` seconds, swings over (towards `side`, degrees of lean), comes down
    curled, stays down a moment and goes back; 2.6 s in all."""
    lean = lambda p, k=1.0: (p[0], p[1] + side * k, p[2])
    return [(0.0, REST), (warning, lean(REAR, 0.5)), (warning + 0.4, lean(OVER)), (warning + 0.7, lean(CURL, 0.6)),
            (2.2, lean(CURL, 0.4)), (2.6, REST)]


CLIPS = {
    "EnemyIdle": (True, [(0, (-16, -6, 5)), (1, (-12, 6, 5)), (2, (-16, -6, 5))]),
    # The warnings differ, so that a faster opponent has some moves that are too quick to read.
    "EnemyDownAttack": (False, attack(0, 0.5)),
    "EnemyLeftAttack": (False, attack(22, 0.36)),
    "EnemyRightAttack": (False, attack(-22, 0.62)),
    # A feint to one side, then the other, then over the top.
    "EnemyCircleAttack": (False, [(0.0, REST), (0.35, (-14, 24, 5)), (0.7, (-14, -24, 5)), (1.2, REAR),
                                  (1.6, OVER), (1.9, CURL), (2.9, CURL), (3.3, REST)]),
    # On top: bends forward and bears down.
    "EnemyPinning": (True, [(0, (-6, -4, 55)), (0.4, (-2, 4, 62)), (0.8, (-6, -4, 55))]),
    # Underneath: heaves up and twists to get free.
    "EnemyStruggling": (True, [(0, (-14, -12, 110)), (0.35, (-10, 12, 100)), (0.7, (-14, -12, 110))]),
}


def clip(loop, keys):
    curve = lambda path, prop, i: {"path": path, "property": prop,
                                   "keys": [[round(t, 3), float(p[i])] for t, p in keys]}
    return {"type": "AnimationClip", "length": keys[-1][0], "loop": loop, "curves": [
        curve("Thumb1", "localEulerAngles.x", 0), curve("Thumb1", "localEulerAngles.z", 1),
        curve("Thumb1/Thumb2", "localEulerAngles.x", 2)]}


for name, (loop, keys) in CLIPS.items():
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(clip(loop, keys), f, indent=1)
print(len(CLIPS), "clips")
