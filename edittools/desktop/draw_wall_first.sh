#!/bin/sh
# A wall drawn before its room, on the desktop under Xvfb: a new level
# (Shift+F3, Return; grid 8, snap on); three times a wall of two clicks
# ended with Esc and "Split Options" left with Exit, then in a second run
# of the LineDraw tool a room clicked round from the wall's ends: closed
# with a right click over a wall drawn left to right (01), over one drawn
# right to left (02), and ended with Esc on the wall's other end (03).
# F2 saves; the saved level is read back: three rooms of four one-sided,
# blocking walls, each walked clockwise round its own sector (the side
# faces the room), every sector closed, no sector outside.
#   draw_wall_first.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-wall-first "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_new_level

# A wall of two clicks (window pixels: two units each at the new level's
# scale of 0.5), Esc, Exit from "Split Options", Esc out of the tool.
wall()
{
    key ctrl+d
    click "$main" "$1" "$2"
    click "$main" "$3" "$4"
    key Escape
    win "Split Options"; answer "Split Options" Escape
    win "Voskmar 1.0"
    key Escape; settle
}

# Ctrl+D, the clicks, then how the room ends (right click or Esc), and the
# right click that leaves the tool.
room()
{
    end=$1
    shift
    key ctrl+d
    while [ $# -gt 1 ]; do
        click "$main" "$1" "$2"
        shift 2
    done
    if [ "$end" = esc ]; then
        key Escape
    else
        xdotool mousemove --window "$main" 1300 120 click 3
    fi
    settle
    xdotool mousemove --window "$main" 1300 120 click 3; settle
    win "Voskmar 1.0"
}

wall 200 328 328 328
room right 328 328 328 200 200 200 200 328
shot 01-wall-left-to-right
wall 578 328 450 328
room right 578 328 578 200 450 200 450 328
shot 02-wall-right-to-left
wall 700 328 828 328
room esc 828 328 828 200 700 200 700 328
shot 03-ended-with-esc

desk_save "$WORK/WALLS.wad"
shot 04-saved
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK/WALLS.wad" > "$OUTDIR/walls.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
lumps = level_lumps(sys.argv[2], "MAP01")
points = list(struct.iter_unpack("<hh", lumps["VERTEXES"]))
sides = [s[5] for s in struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"])]
middles = [s[4].rstrip(b"\0") for s in struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"])]
lines = list(struct.iter_unpack("<HHHHHhh", lumps["LINEDEFS"]))
sectors = len(lumps["SECTORS"]) // 26
print("sectors", sectors, "linedefs", len(lines))
area = {}  # by sector: twice the signed area its walls walk round
walls = {}
bad = 0
for a, b, flags, special, tag, front, back in lines:
    print(points[a], points[b], "flags", flags, "front", sides[front] if front >= 0 else None,
          "back", sides[back] if back >= 0 else None)
    if front < 0 or back >= 0 or not flags & 1 or middles[front] in (b"", b"-"):
        bad += 1
        continue
    (x1, y1), (x2, y2) = points[a], points[b]
    s = sides[front]
    area[s] = area.get(s, 0) + x1 * y2 - x2 * y1
    walls[s] = walls.get(s, 0) + 1
print("walls by sector", sorted(walls.values()), "areas", sorted(area.values()), "bad", bad)
# Clockwise (a negative area) is a side facing into its room.
ok = sectors == 3 and bad == 0 and sorted(walls.values()) == [4, 4, 4] and all(v < 0 for v in area.values())
sys.exit(0 if ok else 1)
PY
    { cat "$OUTDIR/walls.txt"; fail "a room drawn from a wall is not four one-sided walls facing it"; }
cat "$OUTDIR/walls.txt"
echo "desktop: rooms drawn from walls drawn first passed, screenshots in $OUTDIR"
