#!/bin/sh
# The directory editor's "Texture Reports" on the desktop, driven with
# xdotool under Xvfb: the work file is freedoom2's MAP01; F7, "PWAD Lump
# Arranging and More", the work file chosen; "Texture Reports", "List
# Textures All Levels Combined" shows the log with freedoom2's MAP01
# figures (28 flats, 47 textures). Screenshots go to OUTDIR.
#   texture_reports.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-texture-reports "$2"

/usr/bin/python3 - /usr/share/games/doom/freedoom2.wad "$WORK/work.wad" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
entries = [struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16]) for i in range(count)]
first = [n.rstrip(b"\0") for _, _, n in entries].index(b"MAP01")
lumps = [(n, data[o:o + s]) for o, s, n in entries[first:first + 11]]
body = b"".join(d for _, d in lumps)
directory = b""
at = 12
for name, d in lumps:
    directory += struct.pack("<ii8s", at, len(d), name)
    at += len(d)
open(sys.argv[2], "wb").write(b"PWAD" + struct.pack("<ii", len(lumps), at) + body + directory)
PY

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 244 click 1  # "PWAD Lump Arranging and More"
win "Open Rename Lump PWAD"; chooser=$id
xdotool mousemove --window "$chooser" 261 291 click 1
xdotool type "$WORK/work.wad"
# OK with the mouse: a key would reach the dialog that opens next.
xdotool mousemove --window "$chooser" 298 355 click 1
win "Rename/Delete/Move"; editor=$id
xdotool mousemove --window "$editor" 677 444 click 1  # "Texture Reports"
win "^Texture Reports"; dlg=$id; fits
shot 40-reports
xdotool mousemove --window "$dlg" 150 146 click 1  # "List Textures All Levels Combined"
win "List of WAD Textures and Flats Used"; fits
shot 41-combined
answer "List of WAD Textures and Flats Used"
grep -q "28 unique Flats used" "$WORK/VoskErrorLog" || fail "the log lacks 28 unique Flats used"
grep -q "47 unique Textures used" "$WORK/VoskErrorLog" || fail "the log lacks 47 unique Textures used"
win "^Texture Reports"; answer "^Texture Reports" Escape
win "Rename/Delete/Move"; answer "Rename/Delete/Move" Escape
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
