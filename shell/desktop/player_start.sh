#!/bin/sh
# The player 1 start the save offers, on the desktop under Xvfb: a new
# level (Shift+F3) with two rooms drawn apart (Ctrl+D), so that the middle
# of the level lies in the void between them (01-rooms); F2 with "No
# Player 1" answered Yes (Return) and the PWAD written. The start in the
# PWAD lies inside a room and more than a player's radius from every line;
# 02-start shows it there.
#   player_start.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
[ -x "$(dirname "$PROGRAM")/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin player-start "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/"
PWAD=$WORK/TWOROOMS.wad

# A room drawn with Ctrl+D through the window points given, closed and the
# tool left with right clicks off the level.
room()
{
    key ctrl+d
    while [ $# -gt 1 ]; do
        click "$main" "$1" "$2"
        shift 2
    done
    xdotool mousemove --window "$main" 1200 120 click 3; settle
    xdotool click 3; settle
    win "Voskmar 1.0"
}

desk_first_run "$PROGRAM"
desk_new_level
room 200 300 200 500 400 500 400 300
room 700 300 700 500 900 500 900 300
shot 01-rooms
desk_save "$PWAD"
shot 02-start

python3 - "$HERE/../../scripts" "$PWAD" <<'PY' || fail "the player 1 start is not where a player has room"
import math
import struct
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
lumps = dict((name.rstrip(b"\0"), data) for name, data in wadfile.lumps(open(sys.argv[2], "rb").read()))
vertexes = list(struct.iter_unpack("<hh", lumps[b"VERTEXES"]))
lines = [(vertexes[a], vertexes[b], front) for a, b, _, _, _, front, _ in struct.iter_unpack("<7H", lumps[b"LINEDEFS"])]
starts = [(x, y) for x, y, _, kind, _ in struct.iter_unpack("<hhHHH", lumps[b"THINGS"]) if kind == 1]
if len(starts) != 1:
    sys.exit("desktop: %d player 1 starts" % len(starts))
x, y = starts[0]
xs = [v[0] for v in vertexes]
ys = [v[1] for v in vertexes]
print("desktop: the start at %d, %d; the middle of the level at %d, %d"
      % (x, y, (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2))


def distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
    return math.hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1])


# Inside a room: an odd number of its lines cross the ray towards +x.
crossings = sum(1 for a, b, _ in lines
                if (a[1] > y) != (b[1] > y) and a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) > x)
nearest = min(distance((x, y), a, b) for a, b, _ in lines)
if crossings % 2 == 0:
    sys.exit("desktop: the start lies in the void")
if nearest <= 16:
    sys.exit("desktop: the start lies %.1f from a line" % nearest)
PY
desk_close || fail "exit code $?"
echo "desktop: the player 1 start went into a room, screenshots in $OUTDIR"
