#!/usr/bin/env python3
# Rewrites a PWAD as another program would while the editor has it open,
# its other lumps kept in order, and compares two of them:
#   rewrite_wad.py WAD before NAME      a lump of 1,000 bytes 0x77 before NAME
#   rewrite_wad.py WAD drop NAME        NAME taken out
#   rewrite_wad.py WAD same OTHER NAME  exit 1 unless WAD has OTHER's
#                                       directory and bytes outside NAME's
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
import wadfile

path, how = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
entries = wadfile.directory(data)
if how == "same":
    other, name = open(sys.argv[3], "rb").read(), sys.argv[4].encode().ljust(8, b"\0")
    if len(data) != len(other) or wadfile.directory(other) != entries:
        sys.exit("the directory or the size differs")
    for n, o, s in entries:
        if n == name:
            data, other = data[:o] + data[o + s:], other[:o] + other[o + s:]
    sys.exit(0 if data == other else "bytes outside %s differ" % sys.argv[4])
name = sys.argv[3].encode().ljust(8, b"\0")
kept = wadfile.lumps(data)
at = [n for n, _ in kept].index(name)
if how == "before":
    kept.insert(at, (b"BEFORE\0\0", b"\x77" * 1000))
else:
    del kept[at]
open(path, "wb").write(wadfile.pwad(kept))
