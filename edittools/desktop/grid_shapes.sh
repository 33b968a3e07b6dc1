#!/bin/sh
# The rectangle tools on the grid, on the desktop under Xvfb: on freedoom2
# MAP01 with the grid at 8 and snap on (the first run's settings) and the
# pointer off the grid in the open ground left of the level, Ctrl+R places
# a room sized with the pointer (01-room-sizing, 02-room), then Alt+R a
# Sunken Pool in it (03-pool-dialog, 04-pool-sizing, 05-pool); F2 saves.
# Every vertex the tools added lies on the grid of 8, and the level has the
# room's and the pool's sectors more.
#   grid_shapes.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin grid-shapes "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
# Ctrl+R on open ground: a click starts the sizing, the pointer moved down
# and right grows the box, the next click places it and Esc ends the tool
# (it would start the next box).
move --window "$main" 301 389
key ctrl+r
xdotool click 1; settle
move --window "$main" 381 469
shot 01-room-sizing
xdotool click 1; settle
key Escape
shot 02-room
# Alt+R: the prefab dialog, its Sunken Pool 128 square, then the pool in
# the middle of the room.
move --window "$main" 343 431
key alt+r
win "Prefabricated Objects"
xdotool mousemove --window "$id" 40 123 click 1; settle
for field in 19 47; do
    xdotool mousemove --window "$id" 200 $field click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type 128; settle
done
shot 03-pool-dialog
key Return
win "Voskmar 1.0"
move --window "$main" 345 433
xdotool click 1; settle
shot 04-pool-sizing
xdotool click 1; settle
key Escape
xdotool mousemove --window "$main" 600 700
shot 05-pool

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 06-exit-question || fail "exit code $?"
python3 - /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" > "$OUTDIR/corners.txt" <<'PY' ||
import struct, sys
def lumps(path):
    data = open(path, "rb").read()
    _, count, offset = struct.unpack_from("<4sii", data, 0)
    entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
    names = [e[2].rstrip(b"\0").decode() for e in entries]
    start = names.index("MAP01")
    return {e[2].rstrip(b"\0").decode(): data[e[0]:e[0] + e[1]] for e in entries[start + 1:start + 11]}
old, new = lumps(sys.argv[1]), lumps(sys.argv[2])
# The node builder adds vertexes of its own: the tools' corners are those
# of the linedefs added after the level's own.
points = list(struct.iter_unpack("<hh", new["VERTEXES"]))
lines = list(struct.iter_unpack("<HHHHHHH", new["LINEDEFS"]))[len(old["LINEDEFS"]) // 14:]
corners = sorted({points[v] for line in lines for v in line[:2]})
for x, y in corners:
    print("corner", x, y)
print("sectors", len(old["SECTORS"]) // 26, len(new["SECTORS"]) // 26)
off = [c for c in corners if c[0] % 8 or c[1] % 8]
sys.exit(0 if len(corners) == 8 and not off and len(new["SECTORS"]) // 26 == len(old["SECTORS"]) // 26 + 2 else 1)
PY
    { cat "$OUTDIR/corners.txt"; fail "the tools' corners are not the room's and the pool's, on the grid"; }
cat "$OUTDIR/corners.txt"
echo "desktop: rectangle tools on the grid passed, screenshots in $OUTDIR"
