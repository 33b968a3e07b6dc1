#!/usr/bin/env python3
# Writes a PWAD holding the lumps of one level, or of several levels given
# as LEVEL,LEVEL..., copied from a WAD:
#   copy_level.py IWAD LEVEL[,LEVEL...] OUT
import struct, sys

src, levels, out = sys.argv[1], sys.argv[2].encode().split(b","), sys.argv[3]
data = open(src, "rb").read()
magic, count, offset = struct.unpack_from("<4sii", data, 0)
entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
names = [e[2].rstrip(b"\0") for e in entries]
lumps = []
for level in levels:
    start = names.index(level)
    lumps += [(names[i], data[entries[i][0]:entries[i][0] + entries[i][1]]) for i in range(start, start + 11)]
body, directory = b"", b""
for name, lump in lumps:
    directory += struct.pack("<ii8s", 12 + len(body), len(lump), name)
    body += lump
open(out, "wb").write(struct.pack("<4sii", b"PWAD", len(lumps), 12 + len(body)) + body + directory)
