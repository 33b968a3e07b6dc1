#!/usr/bin/env python3
"""Plays a level of a saved PWAD in dsda-doom: a 35-tic demo (walk forward
for 20 tics, then stand) as a timedemo, with SDL's dummy drivers and a home
folder of its own.

play_level.py IWAD PWAD MAPxx FOLDER
    exits 0 when dsda-doom ran the whole demo, 1 when it did not, 77 when
    dsda-doom is not installed."""
import os
import subprocess
import sys

DSDA = "/usr/games/dsda-doom"
TICS = 35


def main(iwad, pwad, level, folder):
    if not os.path.exists(DSDA):
        print("dsda-doom is not installed")
        return 77
    demo = bytes([109, 2, 1, int(level[3:5]), 0, 0, 0, 0, 0, 1, 0, 0, 0])
    for t in range(TICS):
        demo += bytes([25 if t < 20 else 0, 0, 0, 0])
    demo += bytes([0x80])
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(folder, "demo.lmp"), "wb") as f:
        f.write(demo)
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "DISPLAY")}
    env.update(HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([DSDA, "-iwad", iwad, "-file", os.path.abspath(pwad), "-timedemo", "demo.lmp", "-nosound",
                          "-nomusic"], cwd=folder, env=env, capture_output=True, text=True, timeout=60)
    out = run.stdout + run.stderr
    if run.returncode == 0 and ("Timed %d gametics in " % TICS) in out:
        print("dsda-doom played %s of %s to the end of the demo" % (level, os.path.basename(pwad)))
        return 0
    print("dsda-doom status %d:\n%s" % (run.returncode, out[-2000:]))
    return 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
