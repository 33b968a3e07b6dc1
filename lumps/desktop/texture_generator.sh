#!/bin/sh
# The flat texture generator on the desktop, driven with xdotool under
# Xvfb: F7, "AUTO Textures from FLATS"; FLOOR4_8 typed into the search
# field and picked with the arrow keys gives the rows "~LOOR4_8±F"; Save
# into a new PWAD writes TEXTURE1, PNAMES and the 128 x 128 patch
# ~LOOR4_8; the picture file tool opens and fits, and refuses a
# run-length compressed BMP for its compression. Screenshots go to OUTDIR.
#   texture_generator.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-texture-generator "$2"

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 102 click 1  # "AUTO Textures from FLATS"
win "Automatic Convert FLAT"; dlg=$id; fits
shot 40-flats
xdotool mousemove --window "$dlg" 68 37 click 1  # the search field above the flats
xdotool type FLOOR4_8
settle
# The search made FLOOR4_8 the caret row: Tab to the list, one row up and
# back down picks it alone.
key Tab
key Up
key Down
shot 41-floor4_8
xdotool mousemove --window "$dlg" 447 536 click 1  # "Save"
win "Target PWAD"; chooser=$id
xdotool mousemove --window "$chooser" 261 291 click 1
xdotool type "$WORK/flats.wad"
xdotool mousemove --window "$chooser" 298 355 click 1
win "Create File?"; answer "Create File?"
win "Voskmar Information"; shot 42-saved; answer "Voskmar Information"
win "Automatic Convert FLAT"; answer "Automatic Convert FLAT" Escape
/usr/bin/python3 - "$WORK/flats.wad" <<'PY' || fail "the saved file is not TEXTURE1, PNAMES, ~LOOR4_8 (128 x 128)"
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
got = []
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    got.append((n.rstrip(b"\0"), data[o:o + s]))
print("desktop: saved", [(n, len(d)) for n, d in got])
names = [n for n, _ in got]
ok = names == [b"TEXTURE1", b"PNAMES", b"~LOOR4_8"] and struct.unpack("<hh", got[2][1][:4]) == (128, 128)
sys.exit(0 if ok else 1)
PY
# The picture file tool opens over the same menu and fits the screen.
win "Manage Lumps"
settle; click "$id" 417 138  # "AUTO Textures from BMPs"
win "Automatic Convert BMP"; fits; shot 43-bmp-tool
# A run-length compressed BMP added is refused for its compression.
convert -size 16x16 gradient:red-blue -type Palette -colors 16 -compress RLE "BMP3:$WORK/rle.bmp"
key alt+a
win "Images To make into Textures"
key ctrl+a; xdotool type "$WORK/rle.bmp"; key Return
win "Not valid graphic"; shot 43-compressed-bmp-refused
answer "Not valid graphic"
answer "Automatic Convert BMP" Escape
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; shot 44-map-back; key alt+F4
desk_wait_end || fail "exit code $?"
