#!/bin/sh
# Rooms drawn in several runs of the LineDraw tool are the rooms one run
# gives, on the desktop under Xvfb. A run is Ctrl+D, clicks at map points
# (grid 8, snap on, "4": a scale of 0.25, in the sectors mode the program
# starts in) and its end: Esc, Esc; Esc, "Split Options" (which a line of
# two clicks brings, even from vertex to vertex) left with Exit, Esc; or a
# right click off the level that closes the shape and one that leaves.
# The first run's MAP01: (352,800) (592,768), Esc, a wall across the
# level's border (01-map01-wall); (592,768) (352,544) (176,896) (352,800),
# right click (02-map01-room, the pointer in the room); F2. A new level
# (Shift+F3, Return): room A (0,0) (0,256) (64,256) (64,224) (192,224)
# (192,256) (256,256) (256,0), right click, a notch in its north wall, and
# room B (0,256) (0,512) (256,512) (256,256), Esc (03-notch, the pointer
# in the notch); a square (1024,0)-(1536,512) in three runs, (1024,0)
# (1536,0) (1536,512), Esc; its diagonal (1024,0) (1536,512), Exit;
# (1024,0) (1024,512) (1536,512), Esc (04-diagonal); room P
# (-640,-384)-(-256,-128), right click, and off its corner a triangle in
# two runs, (-256,-128) (0,-488) (-40,-144), Esc; (-40,-144) (-256,-128),
# Exit (05-triangle); F2. closet.wad holds what is left of a secret closet
# (0,0)-(512,512), its west wall (one-sided, STARTAN3, facing the closet's
# sector: floor 32, ceiling 200, light 200, special 9, tag 5), a room A
# (1024,0)-(1536,256) (floor 24, ceiling 200, light 176) and a closed room
# with the starts. Opened as "Voskmar closet.wad" (06-closet-open): the
# closet closed wall by wall, (0,512) (512,512), Exit; (512,512) (512,0),
# Exit; (512,0) (0,0), Exit (07-closet); room B from A's corner,
# (1536,256) (1536,512) (1664,512), Esc; (1664,512) (1664,256) (1536,256),
# Esc (08-corner); F2. Each saved level is read back: every room closed,
# its own sector, the walls between two rooms two-sided, every other one
# one-sided facing its room; the notch is B's, nothing in the triangle is
# void; the closet keeps its sector and its old wall; A keeps its fields;
# B and MAP01's room have those of the new level's room A (one run on
# open ground), not A's nor the border's; MAP01's first wall keeps the
# texture its run gave it on open ground (that of room A's walls).
#   draw_any_runs.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-any-runs "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

python3 - "$HERE/../../scripts" "$WORK/closet.wad" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile

# The closet's west wall (sector 0), room A (sector 1) and the room of
# the starts (sector 2), walked clockwise; each front side faces its sector.
level = wadfile.walls_level([([(0, 0), (0, 512)], 0, b"STARTAN3"),
                             ([(1024, 0), (1024, 256), (1536, 256), (1536, 0), (1024, 0)], 1, b"STARTAN3"),
                             ([(-1024, 0), (-1024, 512), (-512, 512), (-512, 0), (-1024, 0)], 2, b"STARTAN3")],
                            [(32, 200, b"FLAT14", b"CEIL3_5", 200, 9, 5), (24, 200, b"FLOOR4_8", b"CEIL3_5", 176, 0, 0),
                             (0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0)],
                            (-912, 192))
open(sys.argv[2], "wb").write(wadfile.level_pwad(level))
PY

desk_first_run "$PROGRAM"
# Home: the middle of MAP01's bounds, 16 pixels lower.
key 4; key Home
CX=924 CY=-130
desk_pointer_in_main
desk_line_draw esc 352 800 592 768
shot 01-map01-wall
desk_line_draw right 592 768 352 544 176 896 352 800
desk_point 352 720
shot 02-map01-room
desk_save "$WORK/MAP01.wad"

desk_new_level
key 4; key Home
CX=0 CY=-64
desk_pointer_in_main
desk_line_draw right 0 0 0 256 64 256 64 224 192 224 192 256 256 256 256 0
desk_line_draw esc 0 256 0 512 256 512 256 256
desk_point 128 240
shot 03-notch
desk_line_draw esc 1024 0 1536 0 1536 512
desk_line_draw exit 1024 0 1536 512
desk_line_draw esc 1024 0 1024 512 1536 512
desk_point 1152 384
shot 04-diagonal
desk_line_draw right -640 -384 -640 -128 -256 -128 -256 -384
desk_line_draw esc -256 -128 0 -488 -40 -144
desk_line_draw exit -40 -144 -256 -128
desk_point -96 -248
shot 05-triangle
desk_save "$WORK/NEW.wad"
desk_close || fail "exit code $?"

desk_open_level closet.wad 8 256 192 reminder
shot 06-closet-open
desk_line_draw exit 0 512 512 512
desk_line_draw exit 512 512 512 0
desk_line_draw exit 512 0 0 0
desk_point 256 256
shot 07-closet
desk_line_draw esc 1536 256 1536 512 1664 512
desk_line_draw esc 1664 512 1664 256 1536 256
desk_point 1600 384
shot 08-corner
desk_save "$WORK/closet-saved.wad"
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK" > "$OUTDIR/rooms.txt" <<'PY' ||
import sys
sys.path.insert(0, sys.argv[1])
from level_diff import (box, check_rooms, closed, expect, faults, level_records, sector_at, sector_fields, sector_of,
                        wall_texture)

def read(name):
    return level_records(sys.argv[2] + "/" + name, "MAP01")

lines, sides, sectors = read("NEW.wad")
notch = [(192, 256), (192, 224), (64, 224), (64, 256)]
triangle = [(-256, -128), (0, -488), (-40, -144)]
rooms = {"A": [(0, 0), (0, 256)] + notch[::-1] + [(256, 256), (256, 0)],
         "B": [(0, 256), (0, 512), (256, 512), (256, 256)] + notch,
         "below the diagonal": [(1024, 0), (1536, 512), (1536, 0)],
         "above the diagonal": [(1024, 0), (1024, 512), (1536, 512)],
         "P": box(-640, -384, -256, -128), "off P's corner": triangle}
expect(len(lines) == 23, "new level: A's eight walls, B's three, the square's five, P's four, the triangle's three"
       " (%d linedefs)" % len(lines))
found = check_rooms("new level", lines, sides, rooms)
expect(sector_at(lines, sides, 128, 240) == found.get("B"), "new level: the notch (128,240) is B's")
# The triangle's middle and a point near each corner.
mx, my = sum(x for x, _ in triangle) / 3, sum(y for _, y in triangle) / 3
for x, y in [(mx, my)] + [(mx + (x - mx) * 0.9, my + (y - my) * 0.9) for x, y in triangle]:
    expect(sector_at(lines, sides, x, y) == found.get("off P's corner"),
           "new level: (%d,%d) in the triangle is its sector" % (x, y))
one_run = sector_fields(sectors[found["A"]]) if "A" in found else None
expect(one_run is not None and one_run.startswith("floor 0 ") and " ceiling 128 " in one_run and
       one_run.endswith(" light 128 special 0 tag 0"), "new level: a room of one run on open ground: %s" % one_run)
texture = wall_texture(lines, sides, (0, 0), (0, 256))
expect(texture not in (None, "-"), "new level: room A's walls show %s" % texture)

lines, sides, sectors = read("closet-saved.wad")
rooms = {"closet": box(0, 0, 512, 512), "A": box(1024, 0, 1536, 256), "B": box(1536, 256, 1664, 512),
         "starts": box(-1024, 0, -512, 512)}
expect(len(lines) == 16 and len(sectors) == 4, "closet.wad: 16 linedefs (%d), 4 sectors (%d)" %
       (len(lines), len(sectors)))
found = check_rooms("closet.wad", lines, sides, rooms)
for room, was in (("closet", "floor 32 FLAT14 ceiling 200 CEIL3_5 light 200 special 9 tag 5"),
                  ("A", "floor 24 FLOOR4_8 ceiling 200 CEIL3_5 light 176 special 0 tag 0"), ("B", one_run)):
    fields = sector_fields(sectors[found[room]]) if room in found else None
    expect(fields == was, "closet.wad: %s's sector %s (%s)" % (room, was, fields))
expect(wall_texture(lines, sides, (0, 0), (0, 512)) == "STARTAN3", "closet.wad: the closet's old wall still STARTAN3")

lines, sides, sectors = read("MAP01.wad")
room = sector_at(lines, sides, 352, 720)
fields = sector_fields(sectors[room]) if room is not None else None
expect(room is not None and closed(lines, sides, room), "MAP01: the room at (352,720) is closed (sector %s)" % room)
expect(fields == one_run, "MAP01: the room's sector %s (%s)" % (one_run, fields))
walls = [(a, b) for a, b, _, front, back in lines
         if room is not None and room in (sector_of(sides, front), sector_of(sides, back))]
print("MAP01: the room's walls", walls)
expect(all(176 <= x <= 592 and 544 <= y <= 896 for wall in walls for x, y in wall),
       "MAP01: the room lies within the clicks")
# The first run's wall: from (352,800) to where it crosses the border, its
# end within a unit of the course to (592,768).
first = [(a, b) for a, b in walls if (352, 800) in (a, b) and
         all(abs(240 * (y - 800) + 32 * (x - 352)) <= 242 and x > 352 for x, y in (a, b) if (x, y) != (352, 800))]
kept = wall_texture(lines, sides, *first[0]) if len(first) == 1 else None
expect(kept == texture, "MAP01: the first run's wall %s keeps %s (%s)" % (first, texture, kept))
sys.exit(1 if faults else 0)
PY
    { cat "$OUTDIR/rooms.txt"; fail "rooms drawn in several runs are not the rooms one run gives"; }
cat "$OUTDIR/rooms.txt"
echo "desktop: rooms drawn in several runs passed, screenshots in $OUTDIR"
