#!/bin/sh
# The lump import on the desktop, driven with xdotool under Xvfb: F7,
# "Merge-Import any Files"; "Add" lists a WAD's two lumps AAA and BBB,
# "Open" makes a new target, "Rename" makes AAA into ZED, "Save" writes ZED,
# BBB; "Dn" moves ZED below BBB, "Clear" empties the sources and "Save"
# rewrites the target as BBB, ZED with the old file kept as new.BAK;
# a right click in the target list renames ZED to YYY; Delete in the
# target list and Exit ask about the unsaved changes.
# Screenshots go to OUTDIR.
#   import.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/import_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-import "$2"

wad "$WORK/src.wad" AAA:10:1 BBB:20:2

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 208 click 1  # "Merge-Import any Files"
win "Merge/Import Multiple Files"; dlg=$id; fits
shot 40-opened

xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$WORK/src.wad"
win "Merge/Import Multiple Files"
xdotool mousemove --window "$dlg" 611 70 click 1  # "Open"
choose "Target PWAD to receive File Lumps" "$WORK/new.wad"
win "Create File?"; shot 41-create; answer "Create File?"
win "Voskmar Information"; answer "Voskmar Information"  # "PWAD file ... created"
win "Merge/Import Multiple Files"; shot 42-sources-and-target

xdotool mousemove --window "$dlg" 300 64 click 1      # AAA in the names
xdotool mousemove --window "$dlg" 226 480 click 1     # "Rename"
win '^Voskmar$'; key ctrl+a; xdotool type ZED; key Return
win "Merge/Import Multiple Files"; shot 43-renamed

xdotool mousemove --window "$dlg" 616 572 click 1     # "Save"
win "Target Location"; shot 44-location; answer "Target Location"
win "Merge/Import Log"; shot 45-log; answer "Merge/Import Log" Escape
win "Merge/Import Multiple Files"; shot 46-saved
got=$(lumps "$WORK/new.wad")
[ "$got" = "ZED:10 BBB:20" ] || fail "the first save wrote: $got"

xdotool mousemove --window "$dlg" 505 64 click 1      # ZED in the target
xdotool mousemove --window "$dlg" 634 240 click 1     # "Dn"
xdotool mousemove --window "$dlg" 314 480 click 1     # "Clear" (the sources)
shot 47-moved
xdotool mousemove --window "$dlg" 616 572 click 1     # "Save"
win "No Source Files"; answer "No Source Files"
win "Merge/Import Log"; answer "Merge/Import Log" Escape
win "Merge/Import Multiple Files"; shot 48-rewritten
got=$(lumps "$WORK/new.wad")
[ "$got" = "BBB:20 ZED:10" ] || fail "the second save wrote: $got"
got=$(lumps "$WORK/new.BAK")
[ "$got" = "ZED:10 BBB:20" ] || fail "new.BAK holds: $got"
echo "desktop: saved $(lumps "$WORK/new.wad"), backup $(lumps "$WORK/new.BAK")"

# A right button press in the target list renames its current row: ZED
# becomes YYY in the directory in memory.
xdotool mousemove --window "$dlg" 505 77 click 1      # ZED in the target
xdotool mousemove --window "$dlg" 505 77 click 3
win '^Voskmar$'; shot 48-rename-asked; key ctrl+a; xdotool type YYY; key Return
win "Merge/Import Multiple Files"; shot 48-right-renamed

# Delete in the target list (the list hands the key to the dialog): BBB
# goes from the directory in memory; Exit asks about the unsaved change.
xdotool mousemove --window "$dlg" 505 64 click 1      # BBB in the target
key Delete
settle 3; shot 49-deleted
key Escape
win "Voskmar Confirm"; shot 50-unsaved; answer "Voskmar Confirm"
gone "Merge/Import Multiple Files"
got=$(lumps "$WORK/new.wad")
[ "$got" = "BBB:20 ZED:10" ] || fail "Exit wrote: $got"
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
