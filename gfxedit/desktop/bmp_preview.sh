#!/bin/sh
# The picture file tool's preview on the desktop, driven like a mapper with
# xdotool under Xvfb: F7, "AUTO Textures from BMPs", "Add Files" with a
# square 8-bit BMP of one colour: the preview shows the picture and under
# it its size line, "200 x 200  (8)", which covers no row of it.
# Screenshots go to OUTDIR.
#   bmp_preview.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-bmp-preview "$2"

# 200 x 200 pixels of palette index 176 (a red), freedoom's palette.
/usr/bin/python3 - "$WORK/SQUARE.BMP" <<'PY' || exit 1
import struct, sys
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    if n.rstrip(b"\0") == b"PLAYPAL":
        pal = data[o:o + 768]
table = b"".join(bytes([pal[3 * i + 2], pal[3 * i + 1], pal[3 * i], 0]) for i in range(256))
pixels = bytes([176]) * (200 * 200)
head = struct.pack("<IHHI", 54 + 1024 + len(pixels), 0, 0, 54 + 1024)
info = struct.pack("<IiiHHIIiiII", 40, 200, 200, 1, 8, 0, len(pixels), 0, 0, 256, 0)
open(sys.argv[1], "wb").write(b"BM" + head + info + table + pixels)
PY

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 138 click 1  # "AUTO Textures from BMPs"
win "Automatic Convert BMP"; tool=$id
xdotool mousemove --window "$tool" 629 90 click 1  # "&Add Files"
win "Images To make into Textures"; chooser=$id
xdotool mousemove --window "$chooser" 261 291 click 1  # the file name
xdotool type "$WORK/SQUARE.BMP"
xdotool mousemove --window "$chooser" 298 355 click 1  # OK
gone "Images To make into Textures"
win "Automatic Convert BMP"
settle
shot 01-preview
desk_pictures
eval "$(xdotool getwindowgeometry --shell --prefix T "$tool")"
# The preview's inside (its border left out): the picture's red fills rows
# down to the size line; the line's 20 rows hold none of it.
convert "$OUTDIR/01-preview.png" -crop "196x196+$((TX + 695))+$((TY + 77))" +repage "$WORK/preview.png"
convert "$WORK/preview.png" -scale 200% "$OUTDIR/01-preview-box.png"
red=$(convert "$WORK/preview.png" -format '%[pixel:p{98,60}]' info:)
line=$(convert "$WORK/preview.png" -crop "196x20+0+176" +repage -fill black +opaque "$red" -format '%[fx:maxima.r]' info:)
echo "desktop: the picture shows $red; its colour under the size line: $line"
[ "$red" != "$(convert "$WORK/preview.png" -format '%[pixel:p{1,1}]' info:)" ] || fail "the preview shows no picture"
[ "$line" = 0 ] || fail "the size line covers rows of the picture"
xdotool key --clearmodifiers Escape
win "Voskmar Confirm"; answer "Voskmar Confirm" y
gone "Automatic Convert BMP"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
exit 0
