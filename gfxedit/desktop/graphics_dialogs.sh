#!/bin/sh
# The graphics editor's info box and dialogs on the desktop, driven like a
# mapper with xdotool under Xvfb: a PWAD of freedoom2's MAP01 and a
# 2048 x 2048 flat is opened, the flat is opened with EDIT and its info
# box holds "Image Size = 2048x2048" inside its frame; "Import Direct"'s
# chooser and the palette choice of "Convert Textures" open over the
# drawing area, clear of the side panel. Screenshots go to OUTDIR.
#   graphics_dialogs.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-dialogs "$2"

# MAP01 (the open file must hold a level) and the flat of one colour.
/usr/bin/python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/LEVEL.WAD" || exit 1
/usr/bin/python3 - "$WORK/LEVEL.WAD" "$WORK/GFX.WAD" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
lumps = []
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    lumps.append((n, data[o:o + s]))
lumps += [(b"F_START", b""), (b"BIGFLAT", bytes([112]) * (2048 * 2048)), (b"F_END", b"")]
body = b"".join(d for _, d in lumps)
out = b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body
at = 12
for n, d in lumps:
    out += struct.pack("<ii8s", at, len(d), n)
    at += len(d)
open(sys.argv[2], "wb").write(out)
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
panel() { xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10 + 23 * $1)) click 1; }
button() { xdotool mousemove --window "$editor" 85 "$1" click 1; }
back() { xdotool windowfocus --sync "$editor" 2>/dev/null; settle 3; }

panel 0  # "DRAWing mode"
settle
xdotool mousemove --window "$editor" 85 30 click 1  # the name box
xdotool type --delay 80 BIGFLAT
settle
button 310  # EDIT
settle
# The "Image Size" line: text inside the box, only the panel right of it.
# A loaded machine can draw the box a while after the picture: the screen
# is looked at again until the text is there.
line=$((EY + EHEIGHT - 68 + 50))
info_fits()
{
    shot 01-bigflat
    desk_pictures
    text=$(convert "$OUTDIR/01-bigflat.png" -crop "30x14+$((EX + 120))+$line" +repage -format '%k' info:)
    spill=$(convert "$OUTDIR/01-bigflat.png" -crop "10x14+$((EX + 156))+$line" +repage -format '%k' info:)
    [ "$text" -gt 1 ] && [ "$spill" = 1 ]
}
desk_until 20 "the image size does not fit the info box" info_fits
convert "$OUTDIR/01-bigflat.png" -crop "170x80+$EX+$((line - 56))" +repage -scale 300% "$OUTDIR/01-info-box.png"

button 253  # "Import Direct"
win "Paste any Resident Graphic"; shot 02-paste
eval "$(xdotool getwindowgeometry --shell --prefix P "$id")"
[ "$PX" -gt $((EX + 170)) ] || fail "the chooser lies over the side panel at $PX"
answer "Paste any Resident Graphic" Escape
back
button 414  # "MAIN Buttons"
settle
panel 1  # "Convert Textures"
win_untitled; shot 03-colorcvt
eval "$(xdotool getwindowgeometry --shell --prefix P "$id")"
[ "$PX" -gt $((EX + 170)) ] || fail "the palette choice lies over the side panel at $PX"
key Escape
back
panel 10  # "Exit"
gone "Voskmar Graphics Editor"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
echo "desktop: graphics editor dialogs passed"
exit 0
