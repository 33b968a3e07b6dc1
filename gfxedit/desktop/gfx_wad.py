#!/usr/bin/env python3
# Writes a PWAD of a level file's lumps followed by freedoom2's pictures of
# the given names:
#   gfx_wad.py LEVEL.WAD OUT.WAD NAME...
import struct, sys

def lumps_of(path):
    data = open(path, "rb").read()
    count, offset = struct.unpack("<ii", data[4:12])
    out = []
    for i in range(count):
        o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        out.append((n, data[o:o + s]))
    return out

fd2 = dict(lumps_of("/usr/share/games/doom/freedoom2.wad"))
lumps = lumps_of(sys.argv[1]) + [(n.encode(), fd2[n.encode().ljust(8, b"\0")]) for n in sys.argv[3:]]
body = b"".join(d for _, d in lumps)
out = b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body
at = 12
for n, d in lumps:
    out += struct.pack("<ii8s", at, len(d), n)
    at += len(d)
open(sys.argv[2], "wb").write(out)
