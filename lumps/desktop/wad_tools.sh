#!/bin/sh
# The File menu's WAD tools on the desktop, driven like a mapper with
# xdotool under Xvfb: "Save and make an IWAD" writes every entry of
# freedoom2 (the only file loaded) into a new IWAD, same names, sizes and
# data in the same order; "Group Files" with no PWAD loaded says "No
# PWADs". Screenshots go to OUTDIR.
#   wad_tools.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-wad-tools "$2"
HOME=$WORK
export HOME

desk_first_run "$PROGRAM"

# A row of the File menu by its place on the 1280x1024 screen (the menu
# opens at the window's top left; rows of the dialog font are 19 pixels).
menu_row()
{
    key alt+f
    xdotool mousemove 60 "$1" click 1
    settle 3
}

# File, Save and make an IWAD: the save dialog proposes MYIWAD.WAD.
menu_row 358
win "IWAD name"; shot 01-iwad-name
key ctrl+a; xdotool type "$WORK/MYIWAD.WAD"; key Return
gone "IWAD name"
for i in $(seq 1 100); do
    [ -s "$WORK/MYIWAD.WAD" ] && break
    sleep 0.2
done
/usr/bin/python3 - "$WORK/MYIWAD.WAD" <<'PY' || fail "the IWAD differs from freedoom2"
import struct, sys
def directory(path):
    data = open(path, "rb").read()
    magic = data[:4]
    count, offset = struct.unpack("<ii", data[4:12])
    entries = []
    for i in range(count):
        o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        entries.append((n.rstrip(b"\0"), s, data[o:o + s]))
    return magic, entries
magic, made = directory(sys.argv[1])
_, source = directory("/usr/share/games/doom/freedoom2.wad")
if magic != b"IWAD" or made != source:
    print("magic", magic, "entries", len(made), "of", len(source))
    sys.exit(1)
PY
win "Voskmar 1.0"; shot 02-iwad-written

# File, Group Files with only the main file loaded.
menu_row 320
win "No PWADs"; shot 03-no-pwads
answer "No PWADs"
win "Voskmar 1.0"
key alt+F4
desk_wait_end || fail "exit code $?"
desk_pictures
echo "desktop: the WAD tools passed"
