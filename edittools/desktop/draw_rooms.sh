#!/bin/sh
# Rooms drawn as a new user draws them, on the desktop under Xvfb: a new
# level (Shift+F3, Return; grid 8, snap on), Ctrl+D, and in one run of the
# LineDraw tool room A, room B against A's right wall from open ground
# (01-against), a hall and a room inside the hall (02-inside); a corridor
# between two rooms 16 pixels apart, its corners clicked on their walls, in
# a second run (03-corridor). F2 saves; the saved level is read back:
# six rooms and the corridor, each its own sector, every shared wall
# two-sided between the two, every sector closed.
#   draw_rooms.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-rooms "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_new_level

# The clicks of a closed polyline, the right click that closes it; the
# tool starts the next one by itself. Points are window pixels: at the new
# level's scale of 0.5 they are 16 units apart at least, on the grid.
room()
{
    while [ $# -gt 1 ]; do
        click "$main" "$1" "$2"
        shift 2
    done
    xdotool mousemove --window "$main" 1300 120 click 3; settle
}

key ctrl+d
room 200 200 200 360 360 360 360 200
room 360 200 520 200 520 360 360 360
shot 01-against
room 600 200 600 600 1000 600 1000 200
room 700 300 700 500 900 500 900 300
shot 02-inside
xdotool mousemove --window "$main" 1300 120 click 3; settle
win "Voskmar 1.0"

# Two rooms 16 pixels (32 units) apart, then the corridor between them.
key ctrl+d
room 1060 200 1060 400 1160 400 1160 200
room 1176 200 1176 400 1276 400 1276 200
room 1160 260 1176 260 1176 340 1160 340
shot 03-corridor
xdotool mousemove --window "$main" 1300 120 click 3; settle
win "Voskmar 1.0"

# F2: the level has no player 1 start (Yes adds one) and too few starts
# for the checker's question (Esc goes on), then the PWAD's name.
desk_f2_past_the_starts
key ctrl+a; xdotool type "$WORK/ROOMS.wad"; key Return
for i in $(seq 1 200); do
    if xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1; then
        answer '^Save$'
    elif [ -s "$WORK/ROOMS.wad" ] && xdotool search --onlyvisible --name "ROOMS.wad" >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
[ -s "$WORK/ROOMS.wad" ] || fail "the level was not saved"
win "Voskmar 1.0"
shot 04-saved
desk_close || fail "exit code $?"

python3 - "$WORK/ROOMS.wad" > "$OUTDIR/rooms.txt" <<'PY' ||
import struct, sys
data = open(sys.argv[1], "rb").read()
_, count, offset = struct.unpack_from("<4sii", data, 0)
lumps = {}
for i in range(count):
    pos, size, name = struct.unpack_from("<ii8s", data, offset + 16 * i)
    lumps.setdefault(name.rstrip(b"\0").decode(), data[pos:pos + size])
points = list(struct.iter_unpack("<hh", lumps["VERTEXES"]))
sides = [s[5] for s in struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"])]
lines = list(struct.iter_unpack("<HHHHHhh", lumps["LINEDEFS"]))
sectors = len(lumps["SECTORS"]) // 26
print("sectors", sectors, "linedefs", len(lines))
# The node builder adds no linedefs: these are the drawn walls. Each
# sector is closed: at every vertex as many of its sides leave as arrive.
balance = {}
same = 0
for a, b, flags, special, tag, front, back in lines:
    for side, start, end in ((front, a, b), (back, b, a)):
        if side >= 0:
            s = sides[side]
            balance[(s, start)] = balance.get((s, start), 0) + 1
            balance[(s, end)] = balance.get((s, end), 0) - 1
    if front >= 0 and back >= 0 and sides[front] == sides[back]:
        same += 1
        print("one sector on both sides:", points[a], points[b])
open_at = [k for k, n in balance.items() if n]
print("open", open_at[:4])
# Walls shared by two rooms are two-sided: A|B, the room in the hall (4),
# the corridor's ends (2).
two = sum(1 for l in lines if l[5] >= 0 and l[6] >= 0)
print("two-sided", two)
sys.exit(0 if sectors == 7 and not open_at and same == 0 and two == 7 else 1)
PY
    { cat "$OUTDIR/rooms.txt"; fail "the saved rooms are not seven closed sectors with their shared walls"; }
cat "$OUTDIR/rooms.txt"
echo "desktop: rooms drawn against and inside each other passed, screenshots in $OUTDIR"
