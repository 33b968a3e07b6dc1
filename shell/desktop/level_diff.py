#!/usr/bin/env python3
"""What a desktop test changed in a level: compares a level of a saved PWAD
with the same level of the IWAD it was edited from.

level_diff.py IWAD PWAD LEVEL
    prints the counts of linedefs, sidedefs, vertexes and sectors of both,
    and each linedef of the old level whose flags differ in the new one, as
    "flags LINEDEF OLD NEW" (hex)."""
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
    sys.exit(main(*sys.argv[1:4]))
