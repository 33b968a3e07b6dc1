#!/usr/bin/env python3
"""What a desktop test changed in a level: compares a level of a saved PWAD
with the same level of the IWAD it was edited from.

level_diff.py IWAD PWAD LEVEL
    prints the counts of linedefs, sidedefs, vertexes and sectors of both,
    and each linedef of the old level whose flags differ in the new one, as
    "flags LINEDEF OLD NEW" (hex).
level_diff.py --objects IWAD PWAD LEVEL
    prints each field that differs of the things, linedefs, sidedefs and
    sectors both levels hold, as "KIND NUMBER FIELD OLD NEW", and the
    counts of both when they differ as "count KIND OLD NEW".

Imported, it reads a level's records and checks its rooms for the desktop
tests' read-backs."""
import struct
import sys


def level_lumps(path, level):
    data = open(path, "rb").read()
    _, count, offset = struct.unpack_from("<4sii", data, 0)
    entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
    names = [e[2].rstrip(b"\0").decode("latin-1") for e in entries]
    start = names.index(level)
    lumps = {}
    for pos, size, name in entries[start + 1:start + 11]:
        lumps[name.rstrip(b"\0").decode("latin-1")] = data[pos:pos + size]
    return lumps


# The fields of the Doom-format records, in their order.
RECORDS = {
    "THINGS": ("thing", "<hhhhh", ("x", "y", "angle", "type", "flags")),
    "LINEDEFS": ("linedef", "<HHHHHHH", ("start", "end", "flags", "special", "tag", "front", "back")),
    "SIDEDEFS": ("sidedef", "<hh8s8s8sH", ("xoff", "yoff", "upper", "lower", "middle", "sector")),
    "SECTORS": ("sector", "<hh8s8shHH", ("floor", "ceiling", "floorflat", "ceilingflat", "light", "type", "tag")),
}


# The checks of a desktop test's read-back, each printed "ok" or "FAIL";
# the failed ones gathered in faults.
faults = []


def expect(ok, what):
    print("ok  " if ok else "FAIL", what)
    if not ok:
        faults.append(what)


def level_records(path, level):
    """A level's linedefs as (start point, end point, flags, front side,
    back side), its sidedefs and its sectors, each a tuple of its fields."""
    lumps = level_lumps(path, level)
    points = list(struct.iter_unpack("<hh", lumps["VERTEXES"]))
    sides = list(struct.iter_unpack(RECORDS["SIDEDEFS"][1], lumps["SIDEDEFS"]))
    lines = [(points[a], points[b], flags, front, back)
             for a, b, flags, _, _, front, back in struct.iter_unpack(RECORDS["LINEDEFS"][1], lumps["LINEDEFS"])]
    sectors = list(struct.iter_unpack(RECORDS["SECTORS"][1], lumps["SECTORS"]))
    return lines, sides, sectors


def shown(value):
    if isinstance(value, bytes):
        return value.rstrip(b"\0").decode("latin-1") or "-"
    return str(value)


def sector_fields(sector):
    """A sector's fields in words, as "floor 0 FLOOR4_8 ceiling 128 ..."."""
    return "floor %s %s ceiling %s %s light %s special %s tag %s" % tuple(
        shown(sector[i]) for i in (0, 2, 1, 3, 4, 5, 6))


def wall_texture(lines, sides, a, b):
    """The middle texture of the front side of the one linedef from the point
    a to b (None without one)."""
    fronts = [front for p, q, _, front, _ in lines if (p, q) == (a, b) and front != 0xFFFF]
    return shown(sides[fronts[0]][4]) if len(fronts) == 1 else None


def sector_of(sides, side):
    return sides[side][5] if side != 0xFFFF else None


def closed(lines, sides, sector):
    """Whether the sides of the sector walk round closed loops: at every
    vertex as many of its walls lead in as lead out."""
    balance = {}
    for a, b, _, front, back in lines:
        for side, p, q in ((front, a, b), (back, b, a)):
            if sector_of(sides, side) == sector:
                balance[p] = balance.get(p, 0) + 1
                balance[q] = balance.get(q, 0) - 1
    return all(v == 0 for v in balance.values())


def sector_at(lines, sides, x, y):
    """The sector at the point (x, y): that of the side facing the point of
    the nearest linedef a ray eastwards from it meets (None: the void)."""
    nearest, found = None, None
    for (x1, y1), (x2, y2), _, front, back in lines:
        if (y1 > y) == (y2 > y):
            continue
        at = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
        if at > x and (nearest is None or at < nearest):
            # The front side lies right of the line's course.
            right = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) < 0
            nearest, found = at, sector_of(sides, front if right else back)
    return found


def inside(corners, x, y):
    """Whether the point lies in the polygon of the corners."""
    crossings = 0
    for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings += 1
    return crossings % 2 == 1


def box(x1, y1, x2, y2):
    return [(x1, y1), (x1, y2), (x2, y2), (x2, y1)]


def check_rooms(level, lines, sides, rooms):
    """Every linedef's sides against the rooms (name: corners): a side where
    a room lies is there and gives the room's sector, one that faces the
    void is not, a wall between two rooms is two-sided, every other one
    blocks; each room is one sector of its own, closed. Returns the rooms'
    sectors."""
    def room_at(x, y):
        return next((name for name, corners in rooms.items() if inside(corners, x, y)), None)

    sector = {}
    for (x1, y1), (x2, y2), flags, front, back in lines:
        length = ((x2 - x1) ** 2 + (y2 - y1) ** 2) ** 0.5
        nx, ny = 4 * (y2 - y1) / length, 4 * (x1 - x2) / length  # towards the front side
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        right, left = room_at(mx + nx, my + ny), room_at(mx - nx, my - ny)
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


def object_diff(iwad, pwad, level):
    old, new = level_lumps(iwad, level), level_lumps(pwad, level)
    for lump, (kind, layout, fields) in RECORDS.items():
        size = struct.calcsize(layout)
        a = [struct.unpack_from(layout, old[lump], i) for i in range(0, len(old[lump]) - size + 1, size)]
        b = [struct.unpack_from(layout, new[lump], i) for i in range(0, len(new[lump]) - size + 1, size)]
        if len(a) != len(b):
            print("count %s %d %d" % (kind, len(a), len(b)))
        for n, (x, y) in enumerate(zip(a, b)):
            for field, u, v in zip(fields, x, y):
                if u != v:
                    print("%s %d %s %s %s" % (kind, n, field, shown(u), shown(v)))
    return 0


def main(iwad, pwad, level):
    old, new = level_lumps(iwad, level), level_lumps(pwad, level)
    sizes = {"LINEDEFS": 14, "SIDEDEFS": 30, "VERTEXES": 4, "SECTORS": 26}
    for lump, size in sizes.items():
        print("%s %d %d" % (lump.lower(), len(old[lump]) // size, len(new[lump]) // size))
    for i in range(min(len(old["LINEDEFS"]), len(new["LINEDEFS"])) // 14):
        a = struct.unpack_from("<h", old["LINEDEFS"], 14 * i + 4)[0] & 0xFFFF
        b = struct.unpack_from("<h", new["LINEDEFS"], 14 * i + 4)[0] & 0xFFFF
        if a != b:
            print("flags %d %04x %04x" % (i, a, b))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--objects":
        sys.exit(object_diff(*sys.argv[2:5]))
    sys.exit(main(*sys.argv[1:4]))
