#!/bin/sh
# A drawing changes only what it draws, on the desktop under Xvfb: two
# PWADs opened as "Voskmar PWAD", a room drawn with Ctrl+D, F2.
# stacked.wad is freedoom2's MAP01 with a second linedef on linedef 5 the
# other way round, with its own action (88, tag 7) and two sides of its
# own; the room goes on the open ground right of the level (01-stacked).
# ring.wad is a ring-shaped sector (0,0)-(1024,1024) round a void hole
# (256,256)-(768,768) holding a one-sided closet (448,448)-(576,576); the
# room goes round it all (02-ring). Each saved level is read back: every
# record of the PWAD is there as it was, the four walls and the room's
# sector are new; the ring's outer walls alone turn two-sided, with the
# room behind them.
#   draw_keeps.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin draw-keeps "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK" >"$WORK/stacked.view" <<'PY' || exit 1
import struct, sys
sys.path.insert(0, sys.argv[1])
import wadfile

def write(name, lumps):
    open(sys.argv[3] + "/" + name, "wb").write(wadfile.pwad([(b"MAP01", b"")] + list(lumps.items())))

entries = wadfile.lumps(open(sys.argv[2], "rb").read())
names = [n.rstrip(b"\0") for n, _ in entries]
start = names.index(b"MAP01")
level = {names[i]: entries[i][1] for i in range(start + 1, start + 11)}
a, b, flags, _, _, front, _ = struct.unpack_from("<7H", level[b"LINEDEFS"], 5 * 14)
sides = len(level[b"SIDEDEFS"]) // 30
level[b"LINEDEFS"] += struct.pack("<7H", b, a, flags, 88, 7, sides, sides + 1)
level[b"SIDEDEFS"] += level[b"SIDEDEFS"][front * 30:front * 30 + 30] * 2
write("stacked.wad", level)
# The map point under the pointer after Home at a scale of 0.25 (the middle
# of the level's bounds, 16 pixels lower), and the room's corner: on the
# grid of 64, 256 units or more right of the level.
xs = struct.unpack("<%dh" % (len(level[b"VERTEXES"]) // 2), level[b"VERTEXES"])[0::2]
ys = struct.unpack("<%dh" % (len(level[b"VERTEXES"]) // 2), level[b"VERTEXES"])[1::2]
print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2 - 64, (max(xs) // 64 + 4) * 64,
      int((min(ys) + max(ys)) / 128) * 64)

# The ring (sector 0) and the closet (sector 1): each loop's front sides
# face its sector, the hole's walls face the ring.
def square(lo, hi, clockwise):
    corners = [(lo, lo), (lo, hi), (hi, hi), (hi, lo)]
    return corners if clockwise else corners[::-1]
vertexes, lines, sides = [], b"", b""
for corners, sector, texture in ((square(0, 1024, True), 0, b"STARTAN3"), (square(256, 768, False), 0, b"STARTAN3"),
                                 (square(448, 576, True), 1, b"BROWN1")):
    first = len(vertexes)
    vertexes += corners
    for i in range(4):
        lines += struct.pack("<7H", first + i, first + (i + 1) % 4, 1, 0, 0, len(sides) // 30, 0xFFFF)
        sides += struct.pack("<hh8s8s8sH", 0, 0, b"-", b"-", texture, sector)
# Four player and four deathmatch starts in the ring, so that saving asks
# nothing.
things = b"".join(struct.pack("<5h", 64 + 96 * i, 128, 90, kind, 7)
                  for i, kind in enumerate((1, 2, 3, 4, 11, 11, 11, 11)))
ring = {b"THINGS": things, b"LINEDEFS": lines, b"SIDEDEFS": sides,
        b"VERTEXES": b"".join(struct.pack("<hh", x, y) for x, y in vertexes),
        b"SECTORS": struct.pack("<hh8s8shHH", 0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0) +
                    struct.pack("<hh8s8shHH", 0, 96, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0)}
write("ring.wad", {name: ring.get(name, b"") for name in (b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES",
                                                         b"SEGS", b"SSECTORS", b"NODES", b"SECTORS", b"REJECT",
                                                         b"BLOCKMAP")})
PY

desk_first_run "$PROGRAM"
key alt+F4
desk_wait_end || fail "exit code $?"

read cx cy x y <"$WORK/stacked.view"
desk_open_level stacked.wad 64 $cx $cy reminder
desk_line_draw right $x $y $x $((y + 256)) $((x + 256)) $((y + 256)) $((x + 256)) $y
shot 01-stacked
desk_save "$WORK/stacked-saved.wad"
desk_close || fail "exit code $?"

desk_open_level ring.wad 64 512 448
desk_line_draw right -256 -256 -256 1280 1280 1280 1280 -256
shot 02-ring
desk_save "$WORK/ring-saved.wad"
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK" > "$OUTDIR/kept.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
SIZES = {"THINGS": 10, "LINEDEFS": 14, "SIDEDEFS": 30, "VERTEXES": 4, "SECTORS": 26}

# The records of a level; its vertexes up to the last that a linedef uses
# (a node builder adds its own after them).
def records(name):
    lumps = level_lumps(sys.argv[2] + "/" + name, "MAP01")
    level = {lump: [lumps[lump][i:i + size] for i in range(0, len(lumps[lump]), size)] for lump, size in SIZES.items()}
    del level["VERTEXES"][max(v for l in level["LINEDEFS"] for v in struct.unpack("<2H", l[:4])) + 1:]
    return level

def line(level, i):
    return struct.unpack("<7H", level["LINEDEFS"][i])

def side(level, i):
    if i >= len(level["SIDEDEFS"]):
        return "-"
    x, y, upper, lower, middle, sector = struct.unpack("<hh8s8s8sH", level["SIDEDEFS"][i])
    textures = tuple(t.rstrip(b"\0").decode() for t in (upper, lower, middle))
    return "%s/%s/%s x %d sector %d" % (textures + (x, sector))

def sector_of(level, i):
    return struct.unpack_from("<H", level["SIDEDEFS"][i], 28)[0] if i < len(level["SIDEDEFS"]) else -1

# The records of the PWAD that the saved level holds otherwise or
# elsewhere, leaving out the allowed (lump, number) pairs.
def changed(before, after, allowed=()):
    return ["%s %d" % (lump, i) for lump, recs in before.items() for i, r in enumerate(recs)
            if (lump, i) not in allowed and (i >= len(after[lump]) or after[lump][i] != r)]

def count(level, lump):
    return len(level[lump])

# The corners of the linedefs after the first n.
def corners(level, n):
    points = [struct.unpack("<hh", v) for v in level["VERTEXES"]]
    return {points[v] for l in level["LINEDEFS"][n:] for v in struct.unpack("<2H", l[:4])}

def square(x1, y1, x2, y2):
    return {(x1, y1), (x1, y2), (x2, y2), (x2, y1)}

faults = []
def expect(ok, what):
    print("ok  " if ok else "FAIL", what)
    ok or faults.append(what)

# The room right of MAP01: four linedefs and a sector more, nothing else
# changed.
before, after = records("stacked.wad"), records("stacked-saved.wad")
n = count(before, "LINEDEFS")
print("linedefs", n, "->", count(after, "LINEDEFS"), "sectors", count(before, "SECTORS"), "->", count(after, "SECTORS"))
for i in [i for i in (5, n - 1) if i < count(after, "LINEDEFS")]:
    l = line(after, i)
    print("linedef %d: special %d tag %d, sides %d %d: %s | %s" % (i, l[3], l[4], l[5], l[6], side(after, l[5]),
                                                                   side(after, l[6])))
x, y = (int(v) for v in open(sys.argv[2] + "/stacked.view").read().split()[2:])
expect(count(after, "LINEDEFS") == n + 4 and count(after, "SECTORS") == count(before, "SECTORS") + 1 and
       corners(after, n) == square(x, y, x + 256, y + 256), "MAP01: the room's four linedefs and sector more")
lost = changed(before, after)
expect(not lost, "MAP01: every record as it was " + " ".join(lost[:8]))

# The room round the ring: the ring's outer walls (linedefs 0-3) and their
# sides change; the hole's walls (4-7), the closet's (8-11) and all else
# stay as they were.
before, after = records("ring.wad"), records("ring-saved.wad")
print("linedefs", count(after, "LINEDEFS"), "sectors", count(after, "SECTORS"))
for i in range(count(after, "LINEDEFS")):
    l = line(after, i)
    print("linedef %d: flags %d, sides %s | %s" % (i, l[2], side(after, l[5]), side(after, l[6])))
expect(count(after, "LINEDEFS") == 16 and count(after, "SECTORS") == 3 and
       corners(after, 12) == square(-256, -256, 1280, 1280), "ring: the room's four linedefs and sector more")
lost = changed(before, after, [(lump, i) for lump in ("LINEDEFS", "SIDEDEFS") for i in range(4)])
expect(not lost, "ring: the void hole's walls, the closet's and their sides as they were " + " ".join(lost[:8]))
outer = [line(after, i) for i in range(4)]
expect(all(l[2] & 5 == 4 and sector_of(after, l[5]) == 0 and sector_of(after, l[6]) == 2 for l in outer),
       "ring: its outer walls two-sided with the room behind")
sys.exit(1 if faults else 0)
PY
    { cat "$OUTDIR/kept.txt"; fail "the drawings changed what they did not draw"; }
cat "$OUTDIR/kept.txt"
echo "desktop: drawings that keep what they do not draw passed, screenshots in $OUTDIR"
