#!/usr/bin/env python3
# Installs the game into a temporary prefix, moves the installed folder somewhere else and, from a
# folder far from the sources and with no THUMBDUEL_ variable set, plays a level headless and takes
# a screenshot.
#
#   relocated_game.py BUILD_DIR SOURCE_DIR
import os, re, shutil, subprocess, sys, tempfile

build, source = sys.argv[1], os.path.realpath(sys.argv[2])
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


with tempfile.TemporaryDirectory() as tmp:
    first = os.path.join(tmp, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", first, "--strip"], check=True,
                   stdout=subprocess.DEVNULL)
    moved = os.path.join(tmp, "moved", "thumbduel")
    os.makedirs(os.path.dirname(moved))
    shutil.move(first, moved)
    game = os.path.join(moved, "bin", "thumbduel")
    with open(game, "rb") as f:
        check(source.encode() not in f.read(), "the program names the source tree " + source)
    for needed in ["share/thumbduel/assets/build.json", "share/applications/thumbduel.desktop",
                   "share/icons/hicolor/256x256/apps/thumbduel.png"]:
        check(os.path.isfile(os.path.join(moved, needed)), "installed: " + needed)

    env = {k: v for k, v in os.environ.items() if not k.startswith("THUMBDUEL_")}
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([game, "--headless", "--level", "1", "--autoplay", "win", "--levels", "1",
                          "--seconds", "200", "--data-dir", os.path.join(tmp, "data1")],
                         cwd=tmp, env=env, capture_output=True, text=True, timeout=300)
    check(run.returncode == 0, "headless level exits %d: %s" % (run.returncode, run.stderr.strip()))
    results = [line for line in run.stdout.splitlines() if re.match(r"level 1: (WON|LOST|DRAW) ", line)]
    check(len(results) == 1, "one level played to its result, got:\n" + run.stdout)

    shot = os.path.join(tmp, "shot.png")
    run = subprocess.run([game, "--level", "1", "--autoplay", "win", "--seconds", "3", "--screenshot", shot,
                          "--screenshot-at", "2", "--data-dir", os.path.join(tmp, "data2")],
                         cwd=tmp, env=env, capture_output=True, text=True, timeout=300)
    check(run.returncode == 0, "screenshot run exits %d: %s" % (run.returncode, run.stderr.strip()))
    check("font" not in run.stderr, "the font is found: " + run.stderr.strip())
    with open(shot, "rb") if os.path.exists(shot) else open(os.devnull, "rb") as f:
        png = f.read()
    check(png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) > 20000, "a screenshot of %d bytes" % len(png))

sys.exit(1 if failures else 0)
