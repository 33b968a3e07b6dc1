#!/bin/sh
# The palette editor's colour dialog, its colormaps and its save on the
# desktop, driven like a mapper with xdotool under Xvfb: "Edit Color" opens
# "Set RGB Value", whose preview shows the red typed; palette 5 with "All
# colors" and gamma -100, "Create 32 ColorMaps" and Save into a new PWAD:
# the file holds freedoom's palettes unchanged and colormaps that fade to
# black, and the map behind the editor keeps its picture and its
# coordinates through the save. Screenshots go to OUTDIR.
#   palette_save.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfxedit-palette-save "$2"

desk_first_run "$PROGRAM"
xdotool mousemove 700 560; settle
key F7
win "Manage Lumps"; lumps=$id
xdotool mousemove --window "$lumps" 417 314 click 1  # "Edit Palette"
win "PLAYPAL - COLORMAP Modify"; editor=$id
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
click() { xdotool mousemove --window "$editor" "$1" "$2" click 1; }

# Cell 10, "Edit Color": the preview shows red 255 once it is typed.
click $((8 + 10 * 32 + 5)) 13
settle
click 586 214
win "Set RGB Value"; rgb=$id
xdotool mousemove --window "$rgb" 100 51 click 1  # RED
key ctrl+a
xdotool type 255
settle
shot 01-set-rgb
desk_pictures
eval "$(xdotool getwindowgeometry --shell --prefix R "$rgb")"
red=$(convert "$OUTDIR/01-set-rgb.png" -format "%[pixel:p{$((RX + 200)),$((RY + 70))}]" info:)
echo "desktop: the preview shows $red"
case "$red" in "srgb(255,"*) ;; *) fail "the preview shows $red, not the red typed" ;; esac
answer "Set RGB Value" Escape
win "PLAYPAL - COLORMAP Modify"

# Palette 5, "All colors", gamma -100, "Create 32 ColorMaps".
click 620 19
key ctrl+a
xdotool type 5
click 670 407
click 80 415
key ctrl+a
xdotool type -- -100
settle
click 642 328
settle
shot 02-colormaps-made

# Save into a new PWAD; the map behind keeps its look and its coordinates.
click 490 578
win "Target PWAD"; xdotool type "$WORK/PAL.WAD"; key Return
win "Create File?"; answer "Create File?"
# The first run's project asks for its IWAD again when the files reopen.
for i in $(seq 1 30); do
    xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && { answer "Voskmar Confirm"; break; }
    [ -s "$WORK/PAL.WAD" ] && break
    sleep 0.1
done
win "PLAYPAL - COLORMAP Modify"
settle
shot 03-saved
desk_pictures
# Everything outside the editor as before the save.
hide="rectangle $EX,$EY $((EX + EWIDTH)),$((EY + EHEIGHT))"
convert "$OUTDIR/02-colormaps-made.png" -fill black -draw "$hide" "$WORK/before.png"
convert "$OUTDIR/03-saved.png" -fill black -draw "$hide" "$WORK/after.png"
differ=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)
echo "desktop: outside the editor the save changed $differ pixels"
[ "$differ" = 0 ] || fail "the map behind the editor changed in $differ pixels"
answer "PLAYPAL - COLORMAP Modify" Escape
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
/usr/bin/python3 - "$WORK/PAL.WAD" <<'PY' || fail "PAL.WAD does not hold freedoom's palettes and faded colormaps"
import struct, sys
def lumps(path):
    data = open(path, "rb").read()
    count, offset = struct.unpack("<ii", data[4:12])
    out = {}
    for i in range(count):
        o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        out[n.rstrip(b"\0")] = data[o:o + s]
    return out
fd2, pal = lumps("/usr/share/games/doom/freedoom2.wad"), lumps(sys.argv[1])
assert pal[b"PLAYPAL"] == fd2[b"PLAYPAL"], "palettes changed"
maps, base = pal[b"COLORMAP"], fd2[b"PLAYPAL"][:768]
assert maps[:256] == fd2[b"COLORMAP"][:256], "map 0 changed"
dark = max(max(base[3 * maps[31 * 256 + i] + k] for k in range(3)) for i in range(256))
assert dark <= 31, "map 31 keeps colours up to %d" % dark
print("desktop: PAL.WAD holds freedoom's palettes; map 31 is dark (%d at most)" % dark)
PY
exit 0
