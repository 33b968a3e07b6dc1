#!/bin/sh
# Two rooms, a doorway drawn between them, a door made of it and the
# first room pasted, on the desktop under Xvfb, driven like a mapper
# with xdotool on freedoom2 MAP01's open ground (grid 8, snap on): Ctrl+R
# places room A (384 x 128, sized with the tool's keys), a 16 units wide
# doorway on its right wall and room B beyond it (01-doorway), each joined
# to the walls it meets without a question. In sectors mode J
# makes the doorway current and F8 "D" makes it a door (02-door); room A,
# whose wall holds the door line, is selected with a click, copied
# (Ctrl+C) and pasted with "All New Sectors" (Ctrl+V) above (03-pasted); F2
# saves. The saved level holds four sectors more, each closed, and the
# doorway a closed door between the rooms.
#   doorway_paste.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin doorway-paste "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null
IWAD=/usr/share/games/doom/freedoom2.wad
SHELL_DESK=$HERE/../../shell/desktop
sectors=$(python3 -c "import sys; sys.path.insert(0, sys.argv[1]); from level_diff import level_lumps
print(len(level_lumps(sys.argv[2], 'MAP01')['SECTORS']) // 26)" "$SHELL_DESK" "$IWAD")

desk_first_run "$PROGRAM"
# Each rectangle starts centred on the pointer with the size of the one
# before (128 x 128 at first). Before the first click PgDn moves its right
# edge 8 units right; after it PgDn moves the left edge 8 units right and
# the pointer moved up or down takes the bottom edge along. The pointer
# starts each one at P's column, so that the x of the edges are exact; with
# c the map point at P: room A (c.x - 64 .. c.x + 320, c.y - 64 .. c.y +
# 64), the doorway (c.x + 320 .. c.x + 336) in the middle of A's right
# wall, its corners on the wall, and room B from c.x + 336 to c.x + 720,
# taller than the doorway, its left wall through the doorway's corners.
# Esc ends each tool, which would go on with the next rectangle.
px=200; py=300
# The program takes the keys, moves and clicks of one rectangle in their
# order: only the tool's start and its end are awaited.
rectangle()
{
    move --window "$main" $px $(($py + $1))
    key ctrl+r
    xdotool key --repeat "$2" Next; xdotool click 1
    [ "$3" -gt 0 ] && xdotool key --repeat "$3" Next
    [ "$4" -ne 0 ] && xdotool mousemove --window "$main" $px $(($py + $1 + $4))
    xdotool click 1; xdotool key Escape; settle
    win "Voskmar 1.0"
}
rectangle 0 32 0 0
rectangle 10 18 64 -20
rectangle -20 89 43 60
shot 01-doorway

# Room B, selected as the tool left it, is let go with a click in it. The
# jump selects the doorway and leaves the pointer on it, 52 pixels right of
# room A's middle at the map's scale (0.27): a click lets the door go, one
# there selects room A alone, and its copy is pasted into the open ground
# above the rooms.
move --window "$main" $((px + 140)) $((py + 10))
xdotool click 1; settle
desk_jump s $((sectors + 1))
key F8; key d
win "Voskmar 1.0"
shot 02-door
eval "$(xdotool getmouselocation --shell)"
xdotool click 1; settle
move $((X - 52)) $Y
xdotool click 1; settle
key ctrl+c
key ctrl+v
win PasteTag; answer PasteTag
win "Voskmar 1.0"
move $((X - 90)) $((Y - 90))
move $((X - 100)) $((Y - 100))
xdotool click 1; settle
shot 03-pasted

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 04-exit-question || fail "exit code $?"
python3 - "$SHELL_DESK" "$IWAD" "$WORK/MAP01.wad" > "$OUTDIR/sectors.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
old, new = level_lumps(sys.argv[2], "MAP01"), level_lumps(sys.argv[3], "MAP01")
sectors = list(struct.iter_unpack("<hh8s8shhh", new["SECTORS"]))
sides = list(struct.iter_unpack("<hh8s8s8sH", new["SIDEDEFS"]))
lines = list(struct.iter_unpack("<HHHHHHH", new["LINEDEFS"]))
first = len(old["SECTORS"]) // 26
# Each new sector closed: every vertex starts as many of its sides as end there.
marks = {}
for a, b, flags, special, tag, right, left in lines:
    for side, s, e in ((right, a, b), (left, b, a)):
        if side != 0xFFFF and sides[side][5] >= first:
            sector = sides[side][5]
            marks.setdefault(sector, {}).setdefault(s, [0, 0])[0] += 1
            marks[sector].setdefault(e, [0, 0])[1] += 1
open_sectors = sorted(s for s, vs in marks.items() if any(n[0] != n[1] for n in vs.values()))
doors = [l for l in lines if l[3] == 1]
door = first + 1
print("new sectors", len(sectors) - first, "open", open_sectors)
print("door sector floor", sectors[door][0], "ceiling", sectors[door][1], "door lines", len(doors))
ok = len(sectors) - first == 4 and not open_sectors and sectors[door][0] == sectors[door][1] and len(doors) == 2
sys.exit(0 if ok else 1)
PY
    { cat "$OUTDIR/sectors.txt"; fail "not four closed sectors more with the door between the rooms"; }
cat "$OUTDIR/sectors.txt"
echo "desktop: doorway and paste passed, screenshots in $OUTDIR"
