#!/bin/sh
# The lump export dialog on the desktop, driven with xdotool under Xvfb:
# F7, "Export LUMP to a FILE"; only "Sounds" listed, the first sound
# (DSPISTOL) picked with the mouse, "WA&V" through the save dialog writes
# it (11,070 bytes); then Shift+click and a batch of the first three
# sounds through the folder chooser. Then a PWAD of MAP01 and FLOOR0_1 is
# opened and cut short on disk inside FLOOR0_1: "&BMP" of it says in an
# "I/O error" window why it cannot be read and writes no picture.
# Screenshots go to OUTDIR.
#   export.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-export "$2"
mkdir -p "$WORK/batch"

# The dialog's status line (the lump shown) in the screenshot NAME.
status_line()
{
    eval "$(xdotool getwindowgeometry --shell "$dlg")"
    convert "xwd:$WORK/$1.xwd" -crop 480x20+$((X + 5))+$((Y + 547)) +repage "$WORK/$1-status.ppm"
}

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
click "$id" 142 244  # "Export LUMP to a FILE"
win "Export Lumps"; dlg=$id; fits
shot 40-opened
# Graphics, Midi/Mus, Flats, Other and Control off; then "Show Selected".
for at in "565 386" "565 430" "565 452" "715 386" "715 408"; do
    click "$dlg" $at
done
click "$dlg" 426 288
shot 41-sounds
click "$dlg" 40 46  # the first sound
shot 42-picked  # the status line: "Sound", its channels and bits x rate
click "$dlg" 311 186  # WA&V
win "Save Lump"; chooser=$id
xdotool mousemove --window "$chooser" 261 291 click 1
key ctrl+a
xdotool type "$WORK/pistol.WAV"
xdotool mousemove --window "$chooser" 298 355 click 1
settle 3
shot 43-saved
status_line 43-saved
[ "$(stat -c %s "$WORK/pistol.WAV" 2>/dev/null)" = 11070 ] || fail "pistol.WAV is not the 11,070-byte WAV"
# Shift+click on the third sound, while the saved notice may still show:
# the status line follows to the third sound, as the name edit does; then
# a batch of three into a folder.
xdotool windowfocus --sync "$dlg"
xdotool keydown shift
click "$dlg" 40 72
xdotool keyup shift
for i in $(seq 1 50); do
    shot 44-three
    status_line 44-three
    cmp -s "$WORK/43-saved-status.ppm" "$WORK/44-three-status.ppm" || break
    sleep 0.1
done
cmp -s "$WORK/43-saved-status.ppm" "$WORK/44-three-status.ppm" && fail "the status line stayed on DSPISTOL"
convert "$WORK/44-three-status.ppm" "$OUTDIR/44-three-status.png"
click "$dlg" 311 186
desk_choose_folder "Directory for Saves" "$WORK/batch"
win "Group Export"; shot 45-confirm; answer "Group Export" y
settle 3
n=$(ls "$WORK/batch" | grep -c '\.WAV$')
[ "$n" = 3 ] || fail "the batch wrote $n WAV files"
xdotool windowfocus --sync "$dlg"
answer "Export Lumps" Escape
answer "Manage Lumps" Escape

# A PWAD of MAP01 and FLOOR0_1 opened, then cut short on disk inside
# FLOOR0_1 by another program: "&BMP" of its FLOOR0_1 says why it cannot
# be read and writes no picture (never a black one of zeros).
python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/LEVEL.WAD" || exit 1
python3 "$HERE/../../gfxedit/desktop/gfx_wad.py" "$WORK/LEVEL.WAD" "$WORK/CUT.WAD" FLOOR0_1 || exit 1
win "Voskmar 1.0"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/CUT.WAD"; answer "Open PWAD"
win "Voskmar 1.0"
python3 - "$WORK/CUT.WAD" <<'PY' || exit 1
import os, struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
for i in range(count):
    at, size, name = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    if name.rstrip(b"\0") == b"FLOOR0_1":
        os.truncate(sys.argv[1], at + 1000)
PY
key F7
win "Manage Lumps"
click "$id" 142 244  # "Export LUMP to a FILE"
win "Export Lumps"; dlg=$id
# "External Files Only", "Flats" on and "Sounds" off, "Show Selected":
# the PWAD's FLOOR0_1 alone.
for at in "510 310" "565 452" "565 408" "426 288"; do
    click "$dlg" $at
done
click "$dlg" 40 46  # picked
shot 46-cut-short-flat-picked
click "$dlg" 311 152  # &BMP
win "I/O error"
shot 47-cut-short-flat-refused
answer "I/O error"
win "Export Lumps"
ls "$WORK"/*.BMP "$WORK"/*.bmp 2>/dev/null && fail "a picture of the unreadable FLOOR0_1 was written"
echo "desktop: &BMP of a FLOOR0_1 cut short said so and wrote nothing"
answer "Export Lumps" Escape
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
