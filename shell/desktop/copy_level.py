#!/usr/bin/env python3
# Writes a PWAD holding the lumps of one level, or of several levels given
# as LEVEL,LEVEL..., copied from a WAD:
#   copy_level.py IWAD LEVEL[,LEVEL...] OUT
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
import wadfile

src, levels, out = sys.argv[1], sys.argv[2].encode().split(b","), sys.argv[3]
entries = wadfile.lumps(open(src, "rb").read())
names = [n.rstrip(b"\0") for n, _ in entries]
lumps = []
for level in levels:
    start = names.index(level)
    lumps += [(names[i], entries[i][1]) for i in range(start, start + 11)]
open(out, "wb").write(wadfile.pwad(lumps))
