#!/bin/sh
# Every line the user clicks stays, on the desktop under Xvfb: a new level
# (Shift+F3, Return; grid 8, snap on), Ctrl+D, a square clicked round and
# closed on its first corner, then from that corner three more points and
# a right click (as users of other editors close a shape and draw on;
# 01-drawn-on); two clicks on open ground, a right click, and "Split
# Options" left with Exit (02-two-clicks). F2 saves; the saved level is
# read back: nine linedefs, the two rooms each a closed sector of four
# walls meeting at the corner, and the line of two clicks with its first
# side in a sector of its own.
#   draw_clicks.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-clicks "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_new_level

# Window pixels: at the new level's scale of 0.5 each is two units, on the
# grid.
key ctrl+d
for point in "200 328" "200 200" "328 200" "328 328" "200 328" "72 328" "72 456" "200 456"; do
    click "$main" $point
done
xdotool mousemove --window "$main" 1300 120 click 3; settle
shot 01-drawn-on
click "$main" 600 200
click "$main" 800 300
xdotool mousemove --window "$main" 1300 120 click 3
win "Split Options"; answer "Split Options" Escape
win "Voskmar 1.0"
shot 02-two-clicks
xdotool mousemove --window "$main" 1300 120 click 3; settle
win "Voskmar 1.0"

# F2: no player 1 start (Return adds one), too few starts for the
# checker's question (Esc goes on), then the PWAD's name.
desk_save "$WORK/CLICKS.wad"
shot 03-saved
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK/CLICKS.wad" > "$OUTDIR/clicks.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
lumps = level_lumps(sys.argv[2], "MAP01")
points = list(struct.iter_unpack("<hh", lumps["VERTEXES"]))
sides = [s[5] for s in struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"])]
lines = list(struct.iter_unpack("<HHHHHhh", lumps["LINEDEFS"]))
print("linedefs", len(lines))
walls = {}  # by sector: its linedefs
for i, (a, b, flags, special, tag, front, back) in enumerate(lines):
    print(points[a], points[b], "front", sides[front] if front >= 0 else None, "back", sides[back] if back >= 0 else None)
    for side in (front, back):
        if side >= 0:
            walls.setdefault(sides[side], []).append(i)
counts = sorted(len(w) for w in walls.values())
print("walls by sector", counts)
# The corner the second room was drawn from joins four walls; the line of
# two clicks ends on nothing.
uses = {}
for a, b, *_ in lines:
    uses[a] = uses.get(a, 0) + 1
    uses[b] = uses.get(b, 0) + 1
print("vertex uses", sorted(uses.values()))
sys.exit(0 if len(lines) == 9 and counts == [1, 4, 4] and sorted(uses.values()) == [1, 1, 2, 2, 2, 2, 2, 2, 4] else 1)
PY
    { cat "$OUTDIR/clicks.txt"; fail "a clicked line is missing, or the rooms are not two sectors"; }
cat "$OUTDIR/clicks.txt"
echo "desktop: every clicked line stays passed, screenshots in $OUTDIR"
