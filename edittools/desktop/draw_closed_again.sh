#!/bin/sh
# Rooms closed from lines drawn earlier, on the desktop under Xvfb.
# A new level (Shift+F3, Return; grid 8, snap on; L for the linedefs' info
# box, 4 and Home: a scale of 0.25, the pointer on the map point (0,-64)):
# room A (0,0)-(512,256) closed with a right click (01-room-a); room B above
# it from A's corner (0,256) round to (512,256), ended with Esc on A's wall
# (02-room-b, the pointer on that wall); room C below A in two runs of the
# tool, (0,0) (0,-512) (512,-512) Esc, then (512,-512) (512,0) (0,0) Esc
# (03-room-c-first-run, 04-room-c, the pointer on A's wall to C). East of
# A: an alcove E (512,96)-(1024,160) against A's wall and a room F
# (512,-512)-(1024,0) against C's, both closed with a right click; then
# room D (512,0)-(1024,256) in two runs, (512,256) (1024,256) (1024,0) Esc,
# then round every corner again, (1024,0) (512,0) (512,256) (1024,256)
# (1024,0), closed with a right click (05-room-d, the pointer in D below
# the alcove): the alcove parts D in two rooms, and the second run draws
# no line of its own. The tool is left with a
# right click after A, E, F and D, with Esc after the others. F2 saves;
# the saved level is read back: every room closed, each its own sector,
# the walls between two rooms two-sided between the two, every other wall
# one-sided facing its room, no side facing the void.
# closet.wad holds what is left of a secret closet (0,0)-(512,512): its
# west and north walls, one-sided, STARTAN3, facing its sector (floor 32,
# ceiling 200, light 200, special 9, tag 5), beside a closed room with the
# starts. Opened as "Voskmar closet.wad" (06-closet-open), Ctrl+D,
# (512,512) (512,0) (0,0), Esc, Esc, S and the pointer in the closet
# (07-closet-closed: its sector's info box), F2; read back: the closet is
# one closed sector with all its fields as they were, four walls facing
# it, the two old ones still STARTAN3.
#   draw_closed_again.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-closed-again "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

python3 - "$HERE/../../scripts" "$WORK/closet.wad" <<'PY' || exit 1
import struct, sys
sys.path.insert(0, sys.argv[1])
import wadfile

# The closet's west and north walls (sector 0), and a room (1024,0)-
# (1536,512) walked clockwise (sector 1); each front side faces its sector.
vertexes = [(0, 0), (0, 512), (512, 512), (1024, 0), (1024, 512), (1536, 512), (1536, 0)]
walls = [(0, 1, 0), (1, 2, 0), (3, 4, 1), (4, 5, 1), (5, 6, 1), (6, 3, 1)]
lines = b"".join(struct.pack("<7H", a, b, 1, 0, 0, i, 0xFFFF) for i, (a, b, _) in enumerate(walls))
sides = b"".join(struct.pack("<hh8s8s8sH", 0, 0, b"-", b"-", b"STARTAN3", s) for _, _, s in walls)
sectors = (struct.pack("<hh8s8shHH", 32, 200, b"FLAT14", b"CEIL3_5", 200, 9, 5) +
           struct.pack("<hh8s8shHH", 0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0))
# Four player and four deathmatch starts in the room, so that saving asks
# nothing about them.
things = b"".join(struct.pack("<5h", 1136 + 96 * (i % 4), 192 + 128 * (i // 4), 90, kind, 7)
                  for i, kind in enumerate((1, 2, 3, 4, 11, 11, 11, 11)))
level = {b"THINGS": things, b"LINEDEFS": lines, b"SIDEDEFS": sides, b"SECTORS": sectors,
         b"VERTEXES": b"".join(struct.pack("<hh", x, y) for x, y in vertexes)}
names = (b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS", b"SSECTORS", b"NODES", b"SECTORS", b"REJECT",
         b"BLOCKMAP")
open(sys.argv[2], "wb").write(wadfile.pwad([(b"MAP01", b"")] + [(n, level.get(n, b"")) for n in names]))
PY

# The main window's pixel of the map point X Y in PX PY (the pointer VX VY
# stood on the map point CX CY at a scale of 0.25).
at()
{
    PX=$((VX + ($1 - CX) / 4)) PY=$((VY - ($2 - CY) / 4))
}

# The pointer on the map point X Y: the info box shows what is under it.
point()
{
    at "$1" "$2"
    move --window "$main" $PX $PY
}

# Ctrl+D, clicks at the map points (X Y pairs), then how the drawing
# ends: "right" closes it with a right click off the level and leaves with
# another, "esc" ends it with Esc and leaves with Esc.
draw()
{
    end=$1
    shift
    key ctrl+d
    while [ $# -gt 1 ]; do
        at "$1" "$2"
        click "$main" $PX $PY
        shift 2
    done
    if [ "$end" = esc ]; then
        key Escape
        key Escape
    else
        xdotool mousemove --window "$main" 40 $((DESK_MAP_TOP + 40)) click 3; settle
        xdotool click 3; settle
    fi
    win "Voskmar 1.0"
}

desk_first_run "$PROGRAM"
desk_new_level
key l; key 4; key Home
CX=0 CY=-64
desk_pointer_in_main

draw right 0 0 0 256 512 256 512 0
shot 01-room-a
draw esc 0 256 0 768 512 768 512 256
point 256 256
shot 02-room-b
draw esc 0 0 0 -512 512 -512
shot 03-room-c-first-run
draw esc 512 -512 512 0 0 0
point 256 0
shot 04-room-c
draw right 512 96 1024 96 1024 160 512 160
draw right 512 0 512 -512 1024 -512 1024 0
draw esc 512 256 1024 256 1024 0
draw right 1024 0 512 0 512 256 1024 256 1024 0
point 768 48
shot 05-room-d
desk_save "$WORK/ROOMS.wad"
desk_close || fail "exit code $?"

desk_open_level closet.wad 8 768 192 reminder
shot 06-closet-open
draw esc 512 512 512 0 0 0
key s
point 256 256
shot 07-closet-closed
desk_save "$WORK/closet-saved.wad"
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK" > "$OUTDIR/rooms.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps

faults = []
def expect(ok, what):
    print("ok  " if ok else "FAIL", what)
    ok or faults.append(what)

def read(name):
    lumps = level_lumps(sys.argv[2] + "/" + name, "MAP01")
    points = list(struct.iter_unpack("<hh", lumps["VERTEXES"]))
    sides = list(struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"]))
    lines = [(points[a], points[b], flags, front, back)
             for a, b, flags, _, _, front, back in struct.iter_unpack("<HHHHHHH", lumps["LINEDEFS"])]
    sectors = list(struct.iter_unpack("<hh8s8shHH", lumps["SECTORS"]))
    return lines, sides, sectors

def sector_of(sides, side):
    return sides[side][5] if side != 0xFFFF else None

# Whether the sides of each sector walk round closed loops: at every
# vertex as many of its walls lead in as lead out.
def closed(lines, sides, sector):
    balance = {}
    for a, b, _, front, back in lines:
        for side, p, q in ((front, a, b), (back, b, a)):
            if side != 0xFFFF and sides[side][5] == sector:
                balance[p] = balance.get(p, 0) + 1
                balance[q] = balance.get(q, 0) - 1
    return all(v == 0 for v in balance.values())

# The room (x1, y1, x2, y2) a point lies in, or None.
def room_at(rooms, x, y):
    return next((name for name, (x1, y1, x2, y2) in rooms.items() if x1 < x < x2 and y1 < y < y2), None)

# Every linedef's sides against the rooms: a side where a room lies is
# there and gives the room's sector, one that faces the void is not; each
# room is one sector of its own, closed. Returns the rooms' sectors.
def check_rooms(level, lines, sides, rooms):
    sector = {}
    for (x1, y1), (x2, y2), flags, front, back in lines:
        length = ((x2 - x1) ** 2 + (y2 - y1) ** 2) ** 0.5
        nx, ny = 4 * (y2 - y1) / length, 4 * (x1 - x2) / length  # towards the front side
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        right, left = room_at(rooms, mx + nx, my + ny), room_at(rooms, mx - nx, my - ny)
        wrong = [what for side, room, what in ((front, right, "front"), (back, left, "back"))
                 if (side != 0xFFFF) != (room is not None)]
        if flags & 5 != (4 if right and left else 1):
            wrong.append("flags")
        expect(not wrong, "%s (%d,%d)-(%d,%d) flags %d: front %s facing %s, back %s facing %s%s" %
               (level, x1, y1, x2, y2, flags, sector_of(sides, front), right, sector_of(sides, back), left,
                "; wrong: " + " ".join(wrong) if wrong else ""))
        for side, room in ((front, right), (back, left)):
            if side != 0xFFFF and room is not None:
                sector.setdefault(room, set()).add(sides[side][5])
    for room in rooms:
        expect(len(sector.get(room, ())) == 1, "%s: room %s is one sector (%s)" % (level, room, sector.get(room)))
    ones = [next(iter(s)) for s in sector.values() if len(s) == 1]
    expect(len(set(ones)) == len(rooms), "%s: each room a sector of its own" % level)
    for room, s in sector.items():
        expect(all(closed(lines, sides, n) for n in s), "%s: room %s's sector closed" % (level, room))
    return {room: next(iter(s)) for room, s in sector.items() if len(s) == 1}

lines, sides, sectors = read("ROOMS.wad")
rooms = {"A": (0, 0, 512, 256), "B": (0, 256, 512, 768), "C": (0, -512, 512, 0), "E": (512, 96, 1024, 160),
         "F": (512, -512, 1024, 0), "D below E": (512, 0, 1024, 96), "D above E": (512, 160, 1024, 256)}
expect(len(lines) == 21, "rooms: A's six walls, B's three, C's three, E's three, F's three, D's three (%d linedefs)"
       % len(lines))
check_rooms("rooms", lines, sides, rooms)

lines, sides, sectors = read("closet-saved.wad")
rooms = {"closet": (0, 0, 512, 512), "starts": (1024, 0, 1536, 512)}
expect(len(lines) == 8 and len(sectors) == 2, "closet: 8 linedefs (%d), 2 sectors (%d)" % (len(lines), len(sectors)))
found = check_rooms("closet", lines, sides, rooms)
if "closet" in found:
    floor, ceiling, floor_flat, ceiling_flat, light, special, tag = sectors[found["closet"]]
    print("closet sector %d: floor %d ceiling %d %s %s light %d special %d tag %d" %
          (found["closet"], floor, ceiling, floor_flat.rstrip(b"\0").decode(), ceiling_flat.rstrip(b"\0").decode(),
           light, special, tag))
    expect((floor, ceiling, floor_flat.rstrip(b"\0"), ceiling_flat.rstrip(b"\0"), light, special, tag) ==
           (32, 200, b"FLAT14", b"CEIL3_5", 200, 9, 5), "closet: its sector as it was")
for i, wall in enumerate((((0, 0), (0, 512)), ((0, 512), (512, 512)))):
    old = [l for l in lines if l[:2] == wall]
    expect(len(old) == 1 and sides[old[0][3]][4].rstrip(b"\0") == b"STARTAN3",
           "closet: its old wall %s-%s still STARTAN3" % wall)
sys.exit(1 if faults else 0)
PY
    { cat "$OUTDIR/rooms.txt"; fail "rooms closed from earlier lines are not the rooms one run gives"; }
cat "$OUTDIR/rooms.txt"
echo "desktop: rooms closed from lines drawn earlier passed, screenshots in $OUTDIR"
