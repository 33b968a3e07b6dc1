#!/usr/bin/env python3
# Writes a PWAD of a level file's lumps followed by freedoom2's pictures of
# the given names:
#   gfx_wad.py LEVEL.WAD OUT.WAD NAME...
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
import wadfile

fd2 = dict(wadfile.lumps(open("/usr/share/games/doom/freedoom2.wad", "rb").read()))
lumps = wadfile.lumps(open(sys.argv[1], "rb").read())
lumps += [(n.encode(), fd2[n.encode().ljust(8, b"\0")]) for n in sys.argv[3:]]
open(sys.argv[2], "wb").write(wadfile.pwad(lumps))
