#!/usr/bin/env python3
# Writes the level templates assets/Levels/Level1..N.json and their list in
# Resources/GameplaySettings.json: how hard each level's opponent is, how it warns of its attacks,
# what the screen teaches, and how the level looks. scripts/difficulty measures the result.
import colorsys
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_opponent_clips as clips  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
LEVELS = 20
# Levels that teach; the loop after the last level never comes back to them.
TEACHING = 2
# Each attack's warning against the level's: down, left, right, circle. On the last levels, where
# the warnings are shortest, they spread wider (the same on average, the clip as fast): a reader a
# little too slow for the shortest still meets the longest, so the slow reader's curve does not
# drop off a step at the end.
LEAD_SPREAD = [0.8, 0.95, 1.1, 1.25]
LATE_SPREAD = [0.7, 0.95, 1.1, 1.35]
SPREAD_KNOTS = [(1, 0.0), (18, 0.0), (19, 1.0), (20, 1.0)]
# The warning per level (seconds), each measured into place with scripts/difficulty over 60 seeds:
# it shrinks while every reader still wins and then so that each reaction time loses its levels in
# even steps, so no level is a cliff.
LEAD = [0.95, 0.942, 0.917, 0.909, 0.856, 0.828, 0.818, 0.806, 0.759, 0.712, 0.68, 0.64, 0.631, 0.562, 0.54, 0.511, 0.499,
        0.479, 0.45, 0.435]
# The opponent's clips play at most this fast: quicker, its thumb swings through the player's
# before the physics can catch it, and no reading of the warning helps.
TOP_SPEED = 1.4
# A push of this share of the stick steers the thumb all the way, also held diagonally (leaning
# while standing tall), so how deep the stick goes matters less than when. Once the warnings get
# short a shallow push would lose the time the thumb takes to get there, so the stick gets
# quicker; on the early levels a thumb swung side to side on a slower stick is caught sooner.
FULL_PUSH = [(1, 0.4), (8, 0.4), (12, 0.25), (20, 0.25)]


def lerp(a, b, t):
    return a + (b - a) * t


def knots(points, n):
    for (a, va), (b, vb) in zip(points, points[1:]):
        if a <= n <= b:
            return lerp(va, vb, (n - a) / (b - a))
    raise ValueError(n)


def duel(n):
    """The opponent of level n (1-based): the warning shrinks, the rest between attacks shortens,
    the pin gets longer and the round shorter as the levels go."""
    t = (n - 1) / (LEVELS - 1)
    lead = LEAD[n - 1]
    # Some attacks warn longer than others, so a reaction time meets a slope, not a cliff.
    w = knots(SPREAD_KNOTS, n)
    leads = [round(lead * lerp(a, b, w), 3) for a, b in zip(LEAD_SPREAD, LATE_SPREAD)]
    # As fast as the warnings allow: each cue comes with its attack's wind-up or after it.
    speed = min(TOP_SPEED, round(min(r / l for r, l in zip(clips.REACH, leads)) - 0.0005, 3))
    rest = (round(lerp(0.8, 0.2, t), 2), round(lerp(1.6, 0.9, t), 2))
    drive = round(lerp(1.0, 1.25, t), 3)
    countdown = round(lerp(2.5, 3.5, t), 2)
    # Long enough that stalling does not see the round out: a thumb that only ever dodges is
    # caught before the time runs out.
    round_time = round(lerp(55, 36, t))
    return {"lead": leads, "speed": speed, "rest": rest, "drive": drive, "countdown": countdown, "round": round_time,
            "gain": round(1 / knots(FULL_PUSH, n), 3)}


def look(n):
    """Every level its own sky, table, mat and opponent's outfit."""
    hue = ((n - 1) * 0.381966) % 1.0
    night = n % 4 == 0
    sky = colorsys.hsv_to_rgb(hue, 0.45, 0.35 if night else 0.86)
    table = colorsys.hsv_to_rgb((0.07 + 0.03 * (n % 5)) % 1.0, 0.45 + 0.05 * (n % 3), 0.25 + 0.06 * (n % 6))
    mat = colorsys.hsv_to_rgb((hue + 0.5) % 1.0, 0.7, 0.45 + 0.05 * (n % 4))
    hexc = lambda c: "#%02x%02x%02x" % tuple(int(round(255 * x)) for x in c)
    return hexc(sky), hexc(table), hexc(mat), (n - 1) % 3


def ui(id, name, parent, pos, size, comps):
    return {"id": id, "name": name, "parent": parent, "components": [
        {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size),
         "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5]}] + comps}


def label(t, size, colour="#ffffff"):
    return {"type": "Text", "text": t, "fontSize": size, "color": colour, "alignment": "MiddleCenter",
            "raycastTarget": False, "outlineColor": [0.1, 0.08, 0.15, 0.9], "outlineWidth": 3}


def rounded(colour, r):
    return {"type": "RoundedImage", "color": colour, "cornerRadii": r, "raycastTarget": False}


def canvas(id, name):
    return ui(id, name, "level", (0, 0), (540, 960),
              [{"type": "Canvas", "referenceResolution": [540, 960], "screenMatchMode": "Expand"}])


def tutorial():
    """Level 1's first screen, until the first touch: the counter in two lines and a thumb that
    leans away and stands up."""
    screen = canvas("tutorial", "Tutorial")
    screen["components"].append({"type": "Tutorial"})
    return [
        screen,
        ui("tutorialShade", "Shade", "tutorial", (0, -272), (540, 170), [rounded([0, 0, 0, 0.45], [30, 30, 30, 30])]),
        ui("tutorialText", "Hint", "tutorial", (0, -212), (520, 44), [label("IT REARS BACK: LEAN AWAY", 30, "#fff59d")]),
        ui("tutorialText2", "Hint 2", "tutorial", (0, -250), (520, 44), [label("THEN STAND TALL AND PRESS", 30)]),
        ui("tutorialThumb", "Thumb", "tutorial", (-20, -312), (36, 64), [rounded([1, 0.87, 0.75, 1], [18, 18, 10, 10])]),
        ui("tutorialNail", "Nail", "tutorialThumb", (0, 18), (22, 20), [rounded([1, 0.95, 0.93, 1], [10, 10, 7, 7])]),
        ui("tutorialArrow", "Arrow", "tutorial", (-85, -312), (60, 60), [label("\u25c0", 40, "#fff59d")]),
        ui("tutorialArrowUp", "Arrow Up", "tutorial", (45, -312), (60, 60), [label("\u25b2", 40)]),
    ]


HINTS = {
    "hintSwungOver": "IT SWUNG OVER YOU\nLEAN AWAY WHEN IT REARS BACK",
    "hintStayedLow": "YOU WERE DOWN LOW\nWHEN IT COMES DOWN,\nSTAND TALL AND PRESS",
    "hintTimeRanOut": "TIME RAN OUT\nONCE IT HAS COME DOWN,\nPRESS ON IT",
}


def coach(n, lead, prompts):
    """The cue on the opponent's thumb, and what the screen says about the attacks."""
    return [
        {"id": "tell", "name": "Attack Tell", "parent": "level", "components": [
            {"type": "AudioSource"},
            {"type": "AttackTell", "attackReach": clips.REACH, "attackDown": clips.DOWN, "awayFromAttack": clips.AWAY,
             "leadTimes": lead, "cueColor": "#ffd600", "mark": {"ref": "tellMark"},
             "audioSource": {"ref": "tell", "component": "AudioSource"}, "cueSound": {"asset": "Sounds/Tell"}}]},
        {"id": "tellMark", "name": "Tell Mark", "parent": "tell", "active": False, "scale": [0.2, 0.2, 0.2],
         "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#ffd600", "unlit": True}]},
        canvas("coach", "Coach"),
        ui("coachPrompt", "Prompt", "coach", (0, 165), (520, 80), [label("", 60, "#ffd600")]),
        ui("coachArrow", "Prompt Arrow", "coach", (0, 95), (300, 80), [label("", 64, "#ffd600")]),
        ui("coachHint", "Round Hint", "coach", (0, -235), (530, 100), [label("", 26, "#ffffff")]),
        {"id": "coachBrain", "name": "Coach", "parent": "coach", "components": [
            dict({"type": "DuelCoach", "prompt": {"ref": "coachPrompt", "component": "Text"},
                  "arrow": {"ref": "coachArrow", "component": "Text"}, "hint": {"ref": "coachHint", "component": "Text"},
                  "tell": {"ref": "tell", "component": "AttackTell"}, "promptUntilFirstWin": prompts}, **HINTS)]},
    ]


def level(n):
    d = duel(n)
    pause = [round(clips.ATTACK / d["speed"] + r, 2) for r in d["rest"]]
    sky, table, mat, outfit = look(n)
    components = [{"type": "Level", "_sceneNumber": 1},
                  {"type": "LevelDuelSettings", "opponentPause": pause, "countdownDuration": d["countdown"],
                   "roundTime": d["round"], "opponentSpeed": d["speed"], "opponentDrive": d["drive"],
                   "stickGain": d["gain"]},
                  {"type": "LevelLook", "skyColor": sky, "tableColor": table, "matColor": mat, "opponentSkin": outfit}]
    objects = [{"id": "level", "name": "Level%d" % n, "components": components}]
    objects += coach(n, d["lead"], n == 1)
    if n == 1:
        objects += tutorial()
    return {"type": "Prefab", "objects": objects}


def main():
    for n in range(1, LEVELS + 1):
        with open(os.path.join(ASSETS, "Levels", "Level%d.json" % n), "w") as f:
            json.dump(level(n), f, indent=1)
    with open(os.path.join(ASSETS, "Sounds", "Tell.json"), "w") as f:
        # Two quick rising blips: heard under the duel's clicks without a look at the screen.
        json.dump({"type": "SynthClip", "waveform": "Square", "volume": 0.35, "envelope": {"attack": 0.004, "release": 0.05},
                   "notes": [{"frequency": 660, "duration": 0.06}, {"frequency": 990, "duration": 0.09}]}, f)
        f.write("\n")
    settings_path = os.path.join(ASSETS, "Resources", "GameplaySettings.json")
    with open(settings_path) as f:
        settings = json.load(f)
    settings["levels"] = [{"asset": "Levels/Level%d" % n} for n in range(1, LEVELS + 1)]
    with open(settings_path, "w") as f:
        json.dump(settings, f, indent=2)
        f.write("\n")
    print(LEVELS, "levels")


if __name__ == "__main__":
    main()
