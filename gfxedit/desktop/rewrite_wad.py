#!/usr/bin/env python3
# Rewrites a PWAD as another program would while the editor has it open,
# its other lumps kept in order, and compares two of them:
#   rewrite_wad.py WAD before NAME      a lump of 1,000 bytes 0x77 before NAME
#   rewrite_wad.py WAD drop NAME        NAME taken out
#   rewrite_wad.py WAD same OTHER NAME  exit 1 unless WAD has OTHER's
#                                       directory and bytes outside NAME's
import struct, sys

def lumps_of(data):
    count, offset = struct.unpack("<ii", data[4:12])
    out = []
    for i in range(count):
        o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        out.append((n, o, s))
    return out

path, how = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
lumps = lumps_of(data)
if how == "same":
    other, name = open(sys.argv[3], "rb").read(), sys.argv[4].encode().ljust(8, b"\0")
    if len(data) != len(other) or lumps_of(other) != lumps:
        sys.exit("the directory or the size differs")
    for n, o, s in lumps:
        if n == name:
            data, other = data[:o] + data[o + s:], other[:o] + other[o + s:]
    sys.exit(0 if data == other else "bytes outside %s differ" % sys.argv[4])
name = sys.argv[3].encode().ljust(8, b"\0")
kept = [(n, data[o:o + s]) for n, o, s in lumps]
at = [n for n, _ in kept].index(name)
if how == "before":
    kept.insert(at, (b"BEFORE\0\0", b"\x77" * 1000))
else:
    del kept[at]
body = b"".join(d for _, d in kept)
out = b"PWAD" + struct.pack("<ii", len(kept), 12 + len(body)) + body
offset = 12
for n, d in kept:
    out += struct.pack("<ii8s", offset, len(d), n)
    offset += len(d)
open(path, "wb").write(out)
