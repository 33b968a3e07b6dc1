#!/bin/sh
# The graphics editor's colour conversion on the desktop, driven with
# xdotool under Xvfb: a PWAD of freedoom2's MAP01, TROOA1 and W94_1 is
# opened, "Convert Textures" with "Existing Graphic is DOOM" lists the two
# pictures and shows the first converted. Another program then rewrites
# the PWAD in place with a lump of 1,000 bytes before TROOA1; "Save all"
# without copies writes both pictures back where they are now, changing
# only pixels whose colour freedoom's palette holds twice, and the new lump
# keeps its bytes. Screenshots go to OUTDIR.
#   palette_conversion.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-conversion "$2"

# MAP01 (the open file must hold a level) and the two pictures.
/usr/bin/python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/LEVEL.WAD" || exit 1
cat >"$WORK/lumps.py" <<'PY'
import struct
def lumps_of(path):
    data = open(path, "rb").read()
    count, offset = struct.unpack("<ii", data[4:12])
    out = []
    for i in range(count):
        o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        out.append((n.rstrip(b"\0"), data[o:o + s]))
    return out
PY
/usr/bin/python3 - "$WORK" <<'PY' || exit 1
import struct, sys
sys.path.insert(0, sys.argv[1])
from lumps import lumps_of
fd2 = dict(lumps_of("/usr/share/games/doom/freedoom2.wad"))
lumps = lumps_of(sys.argv[1] + "/LEVEL.WAD") + [(n, fd2[n]) for n in (b"TROOA1", b"W94_1")]
body = b"".join(d for _, d in lumps)
out = b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body
at = 12
for n, d in lumps:
    out += struct.pack("<ii8s", at, len(d), n)
    at += len(d)
open(sys.argv[1] + "/GFX.WAD", "wb").write(out)
PY

desk_first_run "$PROGRAM"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/GFX.WAD"; answer "Open PWAD"
win "Voskmar 1.0"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 142 386 click 1  # "Voskmar Graphics Editor"
win "Voskmar Graphics Editor"; editor=$id
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
# "Convert Textures": the second of the eleven buttons, centred in the height.
xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 33)) click 1
win_untitled
click "$id" 150 40  # "Existing Graphic is DOOM": the list and the first picture
win "Voskmar Graphics Editor"
shot 30-converted
/usr/bin/python3 "$HERE/rewrite_wad.py" "$WORK/GFX.WAD" before TROOA1 || exit 1
# "Save all" (the fourth button under the list), no copies.
xdotool mousemove --window "$editor" 85 379 click 1
win "Voskmar Confirm"; answer "Voskmar Confirm" n
win "Conversion Done"; shot 31-done; answer "Conversion Done"
win "Voskmar Graphics Editor"
xdotool mousemove --window "$editor" 85 471 click 1  # "Exit"
gone "Voskmar Graphics Editor"
/usr/bin/python3 - "$WORK" <<'PY' || fail "the saved pictures are not freedoom's up to duplicate colours, or the new lump changed"
import sys
sys.path.insert(0, sys.argv[1])
from lumps import lumps_of
fd2 = dict(lumps_of("/usr/share/games/doom/freedoom2.wad"))
pal = fd2[b"PLAYPAL"][:768]
saved = dict(lumps_of(sys.argv[1] + "/GFX.WAD"))
assert saved[b"BEFORE"] == b"\x77" * 1000, "the lump the other program added"
moved = 0
for n in (b"TROOA1", b"W94_1"):
    old, new = fd2[n], saved[n]
    assert len(old) == len(new) and old[:8] == new[:8], n
    for a, b in zip(old, new):
        if a != b:
            assert pal[3 * a:3 * a + 3] == pal[3 * b:3 * b + 3], (n, a, b)
            moved += 1
print("desktop: saved; %d pixels moved to the first of two equal colours" % moved)
PY
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
