#!/bin/sh
# The editing start on the desktop, driven like a mapper with xdotool under
# Xvfb: a first run answered as the README says (Enter on each question,
# MAP01 in the level dialog), Open PWAD with a PWAD holding MAP12, the same
# file again from the File menu's recent list, then Exit. Screenshots go to
# OUTDIR; the project file written at the end must hold MAP12 and the file
# in its project and recent lists.
#   start_levels.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin start-levels "$2"
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$WORK/map12.wad" || exit 1

desk_first_run "$PROGRAM" shots
key shift+F5
win "Open PWAD"; xdotool type "$WORK/map12.wad"; shot 06-open-pwad; answer "Open PWAD"
win "Voskmar 1.0"; shot 07-map12-open
# The File menu with the mouse: "Open Recent Pwads", then right along its
# row into the submenu ("Reset recent PWAD List", then the files) and down
# to the first file. A path across "Close 1 File" would shut the submenu.
click "$main" 20 12
move --window "$main" 84 60
move --window "$main" 84 99
move --window "$main" 300 99
move --window "$main" 300 120
shot 08-recent-menu; xdotool click 1
win "Open PWAD"; shot 09-open-recent; answer "Open PWAD"
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
python3 - "$WORK/DOOM2.PRJ" "$WORK/map12.wad" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
level = data[24:32].rstrip(b"\0").decode()
first = data[7862:7862 + 260].split(b"\0")[0].decode()
recent = data[34124:34124 + 260].split(b"\0")[0].decode()
print("desktop: level %s, project list %s, recent %s" % (level, first, recent))
ok = level == "MAP12" and first == sys.argv[2] and recent == sys.argv[2]
sys.exit(0 if ok else 1)
PY
