#!/bin/sh
# The lump directory editor on the desktop, driven with xdotool under Xvfb:
# F7, "PWAD Lump Arranging and More", the work file chosen; "Select All"
# copies the three lumps, "Rename" makes A into NEWA, "Save As" over the
# work file writes NEWA, B, C with their data and keeps the old file as
# work.BAK. Screenshots go to OUTDIR.
#   rename.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-rename "$2"

/usr/bin/python3 - "$WORK/work.wad" <<'PY' || exit 1
import struct, sys
lumps = [(b"A", b"\x01" * 10), (b"B", b"\x02" * 20), (b"C", b"\x03" * 30)]
data = b"".join(d for _, d in lumps)
dir = b""
offset = 12
for name, d in lumps:
    dir += struct.pack("<ii8s", offset, len(d), name)
    offset += len(d)
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", len(lumps), offset) + data + dir)
PY
cp "$WORK/work.wad" "$WORK/before.wad"

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"; shot 30-f7
xdotool mousemove --window "$id" 417 244 click 1  # "PWAD Lump Arranging and More"
win "Open Rename Lump PWAD"; chooser=$id
xdotool mousemove --window "$chooser" 261 291 click 1
xdotool type "$WORK/work.wad"
# OK with the mouse: a key would reach the dialog that opens next.
xdotool mousemove --window "$chooser" 298 355 click 1
win "Rename/Delete/Move"; dlg=$id; fits
shot 31-opened
click "$dlg" 191 104  # "Select All ??"
click "$dlg" 300 64  # the first lump of the new order
shot 32-copied
key alt+r
# The new name's box (captioned just "Voskmar").
win '^Voskmar$'; key ctrl+a; xdotool type NEWA; key Return
win "Rename/Delete/Move"; shot 33-renamed
key alt+s
win "WAD name"; answer "WAD name"
# The overwrite question (Yes is its default), then the save's report.
win "Voskmar Confirm"; shot 34-overwrite
xdotool mousemove 595 543 click 1  # "Yes", centred on the screen
win "Save Status"; shot 35-saved; answer "Save Status"
win "Rename/Delete/Move"; answer "Rename/Delete/Move" Escape
win "Voskmar 1.0"
cmp -s "$WORK/work.BAK" "$WORK/before.wad" || fail "work.BAK is not the old file"
/usr/bin/python3 - "$WORK/work.wad" <<'PY' || fail "the saved file is not NEWA, B, C"
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
got = []
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    got.append((n.rstrip(b"\0"), data[o:o + s]))
print("desktop: saved", [(n, len(d)) for n, d in got])
sys.exit(0 if got == [(b"NEWA", b"\x01" * 10), (b"B", b"\x02" * 20), (b"C", b"\x03" * 30)] else 1)
PY
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
