#!/bin/sh
# The lump export's batch into a full folder, on the desktop under Xvfb:
# F7, "Export LUMP to a FILE", "Select ALL", "&AUTO conversion" into a
# small disk of its own (a tmpfs of 256 KiB, mounted as root). The first
# file that does not fit says why in one box ("No space left on device")
# and that it was not created; the batch stops there and says how many
# lumps went out, which are the files on the disk, whole, with nothing
# beside them. The dialog and the program close as usual afterwards.
# Screenshots go to OUTDIR.
#   export_full_disk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, freedoom or a tmpfs
# (mounted as root) is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin lumps-export-full-disk "$2"
desk_small_disk 256k

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
click "$id" 142 244  # "Export LUMP to a FILE"
win "Export Lumps"; dlg=$id
click "$dlg" 426 220  # Select ALL
click "$dlg" 376 332  # &AUTO conversion
desk_choose_folder "Directory for Saves" "$DISK"
win "Group Export"; answer "Group Export" y
win "Voskmar Error"; shot 01-could-not-write
answer "Voskmar Error"
win "Export Stopped"; shot 02-export-stopped
answer "Export Stopped"
# One box for the disk: no second one follows.
settle 3
xdotool search --onlyvisible --name "Voskmar Error" >/dev/null 2>&1 && fail "a second \"Could not write\" box"
kill -0 "$pid" 2>/dev/null || fail "the editor ended"
left=$(ls -A "$DISK" | grep '^\.')
[ -z "$left" ] || fail "left on the disk: $left"
files=$(ls "$DISK" | wc -l)
[ "$files" -gt 0 ] || fail "no file was written"
python3 - "$DISK/PLAYPAL.LMP" <<'EOF' || fail "PLAYPAL.LMP is not the lump"
import struct, sys
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    if n.rstrip(b"\0") == b"PLAYPAL":
        sys.exit(0 if open(sys.argv[1], "rb").read() == data[o:o + s] else 1)
sys.exit(1)
EOF
echo "desktop: the batch stopped after $files files"
xdotool windowfocus --sync "$dlg"
answer "Export Lumps" Escape
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
echo "desktop: a full disk stopped the batch at its first file, screenshots in $OUTDIR"
