#!/bin/sh
# Merge-Import into a target on a full disk, on the desktop under Xvfb: the
# target lies on a small disk of its own (a tmpfs) that four lumps of 40000
# bytes do not fit. "Save" says why ("I/O error") and that the target is
# left as it was, asks nothing else, leaves the target's bytes and no
# temporary file, and the editor runs on; a second "Save" meets the same,
# without duplicate questions; with room again the lumps go in once.
# Screenshots go to OUTDIR.
#   import_full_disk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, freedoom or a tmpfs
# (mounted as root) is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/import_lib.sh"
desk_need /usr/bin/python3 md5sum
desk_need_game "$PROGRAM"
desk_begin lumps-import-full-disk "$2"
desk_small_disk 64k

wad "$WORK/src.wad" L1:40000:1 L2:40000:2 L3:40000:3 L4:40000:4
wad "$DISK/t.wad" KEEP:4:9
kept=$(md5sum <"$DISK/t.wad")

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 208 click 1  # "Merge-Import any Files"
win "Merge/Import Multiple Files"; dlg=$id
xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$WORK/src.wad"
win "Merge/Import Multiple Files"
xdotool mousemove --window "$dlg" 611 70 click 1  # "Open"
choose "Target PWAD to receive File Lumps" "$DISK/t.wad"
win "Merge/Import Multiple Files"; shot 01-sources-and-target

for attempt in 1 2; do
    xdotool mousemove --window "$dlg" 616 572 click 1  # "Save"
    win "Target Location"; answer "Target Location"
    win "I/O error"; shot 0$((attempt + 1))-io-error; answer "I/O error"
    win "Voskmar Error"; shot 0$((attempt + 1))-left-as-it-was; answer "Voskmar Error"
    win "Merge/Import Log"; answer "Merge/Import Log" Escape
    win "Merge/Import Multiple Files"
    xdotool search --onlyvisible --name "Duplicate" >/dev/null 2>&1 && fail "save $attempt: a duplicate question"
    kill -0 "$pid" 2>/dev/null || fail "save $attempt: the editor ended"
    [ "$(md5sum <"$DISK/t.wad")" = "$kept" ] || fail "save $attempt: the target changed"
    left=$(ls -A "$DISK" | grep -v -x t.wad)
    [ -z "$left" ] || fail "save $attempt: left beside the target: $left"
    echo "desktop: save $attempt on the full disk left the target as it was"
done

mount -o remount,size=8m "$DISK"
xdotool mousemove --window "$dlg" 616 572 click 1  # "Save"
win "Target Location"; answer "Target Location"
win "Merge/Import Log"; answer "Merge/Import Log" Escape
win "Merge/Import Multiple Files"; shot 04-saved
got=$(lumps "$DISK/t.wad")
[ "$got" = "KEEP:4 L1:40000 L2:40000 L3:40000 L4:40000" ] || fail "with room the save wrote: $got"
key Escape
gone "Merge/Import Multiple Files"
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
echo "desktop: a full disk left the target whole, screenshots in $OUTDIR"
