#!/usr/bin/env python3
# Writes the opponent's hand clips (assets/Animations/Enemy*.json) from a few key poses, so that an
# attack's reach and rhythm are tuned in one place; the level templates take the attacks' timings
# (REACH, DOWN) and ways out (AWAY) from here. A pose is (Thumb1 forward bend, Thumb1 sideways
# lean, Thumb2 forward bend) in degrees; forward is towards the player, a positive lean towards
# the player's left as the camera sees it.
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Animations")

REST = (-14, 0, 5)        # upright, leaning back out of reach
WIND = (-38, 0, -12)      # rears far back: the warning, plain to see
OVER = (16, 0, 34)        # comes forward high, over a thumb that stands there
CURL = (-12, 0, 112)      # then curls down hard on whatever is under it
STRIKE = (15, 0, 0)       # a side attack comes over straight and high, onto a thumb on that side
PIN = (24, 0, 20)         # and bears down on it there
PIN2 = (28, 0, 30)
SIDE = 20                 # how far a side attack leans: from the middle to a thumb leant all the way

# Clip seconds: the wind-up, the first moment the strike can reach, over the top, down, the end of
# the time it stays down, back at rest. The thumb follows its clip through springs, a little
# late: a strike first reaches as the clip comes down, not as it swings.
T_WIND, T_REACH, T_OVER, T_DOWN, T_HOLD, T_BACK = 0.3, 0.72, 0.6, 0.85, 1.9, 2.3
# The straight attack is the quick one: its wind-up is this much shorter.
QUICK = 0.1


def lean(p, side):
    return (p[0], p[1] + side, p[2])


def attack():
    """Rears back briefly, swings over the top, curls down on it, stays down a moment and goes
    back."""
    return [(0.0, REST), (T_WIND - QUICK, WIND), (T_OVER - QUICK, OVER), (T_DOWN - QUICK, CURL),
            (T_HOLD, CURL), (T_BACK, REST)]


def side_attack(side):
    """Rears back cocked towards `side`, comes over straight on that side, curls down there, stays
    down a moment and goes back."""
    return [(0.0, REST), (T_WIND, lean(WIND, side * 0.8)), (T_OVER, lean(STRIKE, side)), (T_DOWN, lean(CURL, side * 0.8)),
            (T_HOLD, lean(CURL, side * 0.6)), (T_BACK, REST)]


# A feint: cocks one way, then the other, and strikes on the second side.
FEINT = 0.5
CIRCLE = [(0.0, REST), (0.25, lean(REST, -SIDE * 0.7))] + [(t + FEINT, p) for t, p in side_attack(SIDE)[1:]]

# Attacks in the order of their triggers: down, left, right, circle.
REACH = [T_REACH - QUICK - 0.1, T_REACH, T_REACH, T_REACH + FEINT]
# "Coming down": the moment the curl starts, a little before it lands.
DOWN = [T_DOWN - QUICK + 0.05, T_DOWN - 0.15, T_DOWN - 0.15, T_DOWN + FEINT - 0.15]
# Which way the player's stick gets out of each one: the down attack either way, a side attack
# away from its side.
AWAY = [0, 1, -1, -1]
ATTACK = T_BACK

CLIPS = {
    # Sways well back, out of reach of a thumb that has just got up.
    "EnemyIdle": (True, [(0, (-30, -6, 5)), (1, (-26, 6, 5)), (2, (-30, -6, 5))]),
    "EnemyDownAttack": (False, attack()),
    "EnemyLeftAttack": (False, side_attack(-SIDE)),
    "EnemyRightAttack": (False, side_attack(SIDE)),
    "EnemyCircleAttack": (False, CIRCLE),
    # On top: bends forward and bears down; after a side attack it bears down on that side.
    "EnemyPinning": (True, [(0, (-6, -4, 55)), (0.4, (-2, 4, 62)), (0.8, (-6, -4, 55))]),
    "EnemyPinningLeft": (True, [(0, lean(PIN, -SIDE)), (0.4, lean(PIN2, -SIDE * 0.9)), (0.8, lean(PIN, -SIDE))]),
    "EnemyPinningRight": (True, [(0, lean(PIN, SIDE)), (0.4, lean(PIN2, SIDE * 0.9)), (0.8, lean(PIN, SIDE))]),
    # Underneath: heaves up and twists to get free.
    "EnemyStruggling": (True, [(0, (-14, -12, 110)), (0.35, (-10, 12, 100)), (0.7, (-14, -12, 110))]),
}


def clip(loop, keys):
    curve = lambda path, prop, i: {"path": path, "property": prop,
                                   "keys": [[round(t, 3), float(p[i])] for t, p in keys]}
    return {"type": "AnimationClip", "length": keys[-1][0], "loop": loop, "curves": [
        curve("Thumb1", "localEulerAngles.x", 0), curve("Thumb1", "localEulerAngles.z", 1),
        curve("Thumb1/Thumb2", "localEulerAngles.x", 2)]}


TRIGGERS = ["DownAttack", "LeftAttack", "RightAttack", "CircleAttack", "Struggling", "Pinning", "Idle"]
# A pin that begins during a side attack bears down on that side, where the other thumb is.
SIDE_PINS = [("LeftAttack", "PinningLeft"), ("RightAttack", "PinningRight"), ("CircleAttack", "PinningRight")]


def controller():
    states = TRIGGERS + ["PinningLeft", "PinningRight"]
    to = lambda a, b, trigger: {"from": a, "to": b, "conditions": [{"parameter": trigger}], "duration": 0.15}
    # Transitions from any state are tried before those from a given one, so the pin is spelled
    # out state by state.
    side = dict(SIDE_PINS)
    transitions = [to("*", t, t) for t in TRIGGERS if t != "Pinning"]
    transitions += [to(a, side.get(a, "Pinning"), "Pinning") for a in states]
    transitions += [{"from": a, "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.2} for a in TRIGGERS[:4]]
    return {"type": "AnimatorController", "parameters": [{"name": t, "type": "Trigger"} for t in TRIGGERS],
            "states": [{"name": n, "clip": {"asset": "Animations/Enemy" + n}} for n in states],
            "transitions": transitions, "defaultState": "Idle"}


def main():
    for name, (loop, keys) in CLIPS.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(clip(loop, keys), f, indent=1)
    with open(os.path.join(OUT, "EnemyHand.json"), "w") as f:
        json.dump(controller(), f, indent=1)
    print(len(CLIPS), "clips")


if __name__ == "__main__":
    main()
