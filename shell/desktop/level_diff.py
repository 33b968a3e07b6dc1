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
    counts of both when they differ as "count KIND OLD NEW"."""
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


def shown(value):
    if isinstance(value, bytes):
        return value.rstrip(b"\0").decode("latin-1") or "-"
    return str(value)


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
