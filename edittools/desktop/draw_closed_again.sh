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
import sys
sys.path.insert(0, sys.argv[1])
import wadfile

# The closet's west and north walls (sector 0), and a room (1024,0)-
# (1536,512) walked clockwise (sector 1) holding the starts; each front
# side faces its sector.
level = wadfile.walls_level([([(0, 0), (0, 512), (512, 512)], 0, b"STARTAN3"),
                             ([(1024, 0), (1024, 512), (1536, 512), (1536, 0), (1024, 0)], 1, b"STARTAN3")],
                            [(32, 200, b"FLAT14", b"CEIL3_5", 200, 9, 5), (0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0)],
                            (1136, 192))
open(sys.argv[2], "wb").write(wadfile.level_pwad(level))
PY

desk_first_run "$PROGRAM"
desk_new_level
key l; key 4; key Home
CX=0 CY=-64
desk_pointer_in_main

desk_line_draw right 0 0 0 256 512 256 512 0
shot 01-room-a
desk_line_draw esc 0 256 0 768 512 768 512 256
desk_point 256 256
shot 02-room-b
desk_line_draw esc 0 0 0 -512 512 -512
shot 03-room-c-first-run
desk_line_draw esc 512 -512 512 0 0 0
desk_point 256 0
shot 04-room-c
desk_line_draw right 512 96 1024 96 1024 160 512 160
desk_line_draw right 512 0 512 -512 1024 -512 1024 0
desk_line_draw esc 512 256 1024 256 1024 0
desk_line_draw right 1024 0 512 0 512 256 1024 256 1024 0
desk_point 768 48
shot 05-room-d
desk_save "$WORK/ROOMS.wad"
desk_close || fail "exit code $?"

desk_open_level closet.wad 8 768 192 reminder
shot 06-closet-open
desk_line_draw esc 512 512 512 0 0 0
key s
desk_point 256 256
shot 07-closet-closed
desk_save "$WORK/closet-saved.wad"
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK" > "$OUTDIR/rooms.txt" <<'PY' ||
import sys
sys.path.insert(0, sys.argv[1])
from level_diff import box, check_rooms, expect, faults, level_records, sector_fields, wall_texture

def read(name):
    return level_records(sys.argv[2] + "/" + name, "MAP01")

lines, sides, sectors = read("ROOMS.wad")
rooms = {"A": box(0, 0, 512, 256), "B": box(0, 256, 512, 768), "C": box(0, -512, 512, 0),
         "E": box(512, 96, 1024, 160), "F": box(512, -512, 1024, 0), "D below E": box(512, 0, 1024, 96),
         "D above E": box(512, 160, 1024, 256)}
expect(len(lines) == 21, "rooms: A's six walls, B's three, C's three, E's three, F's three, D's three (%d linedefs)"
       % len(lines))
check_rooms("rooms", lines, sides, rooms)

lines, sides, sectors = read("closet-saved.wad")
rooms = {"closet": box(0, 0, 512, 512), "starts": box(1024, 0, 1536, 512)}
expect(len(lines) == 8 and len(sectors) == 2, "closet: 8 linedefs (%d), 2 sectors (%d)" % (len(lines), len(sectors)))
found = check_rooms("closet", lines, sides, rooms)
if "closet" in found:
    fields = sector_fields(sectors[found["closet"]])
    expect(fields == "floor 32 FLAT14 ceiling 200 CEIL3_5 light 200 special 9 tag 5",
           "closet: its sector as it was (%s)" % fields)
for wall in (((0, 0), (0, 512)), ((0, 512), (512, 512))):
    expect(wall_texture(lines, sides, *wall) == "STARTAN3", "closet: its old wall %s-%s still STARTAN3" % wall)
sys.exit(1 if faults else 0)
PY
    { cat "$OUTDIR/rooms.txt"; fail "rooms closed from earlier lines are not the rooms one run gives"; }
cat "$OUTDIR/rooms.txt"
echo "desktop: rooms closed from lines drawn earlier passed, screenshots in $OUTDIR"
