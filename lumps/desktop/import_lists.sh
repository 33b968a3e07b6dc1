#!/bin/sh
# The lump import's source lists on the desktop, driven with xdotool under
# Xvfb: F7, "Merge-Import any Files", "Add" of a PWAD of 60 lumps in a
# folder whose path is wider than the path column, the last ones TROOG2G,
# TROOG2G8, WWWWWWW and WWWWWWWW:
# - the four lists (path, name, index, type) keep their rows side by side:
#   the selected row lies at the same height in each, with the last rows
#   shown;
# - the name column shows 8-character names whole: TROOG2G8 reaches past
#   TROOG2G by its "8", WWWWWWWW past WWWWWWW by a "W", both clear of the
#   scroll bar;
# - a 6-byte file holding "PWAD" is refused with "Directory Error".
# Screenshots go to OUTDIR; the pixel checks read the screenshots.
#   import_lists.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-import-lists "$2"

folder="$WORK/a folder of PWADs with a rather long name/for the import"
mkdir -p "$folder"
/usr/bin/python3 - "$folder/src.wad" <<'PY' || exit 1
import struct, sys
names = [b"L%02d" % i for i in range(56)] + [b"TROOG2G", b"TROOG2G8", b"WWWWWWW", b"WWWWWWWW"]
data = b"".join(bytes([i]) * 4 for i in range(len(names)))
dir = b"".join(struct.pack("<ii8s", 12 + 4 * i, 4, n) for i, n in enumerate(names))
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", len(names), 12 + len(data)) + data + dir)
PY
printf 'PWAD\0\0' >"$WORK/six.wad"

# A file dialog: the path typed into its name field, OK with the mouse.
choose()
{
    win "$1"; chooser=$id
    xdotool mousemove --window "$chooser" 261 291 click 1
    key ctrl+a; xdotool type "$2"
    xdotool mousemove --window "$chooser" 298 355 click 1
    gone "$1"
}

# column SHOT X: the rows (dialog coordinates, 56 to 436) at which the
# column X of the dialog in the screenshot shows the selection's colour
# (desk_pictures first: the screenshots are made in the background).
column()
{
    convert "$OUTDIR/$1.png" -crop "1x380+$((DX + $2))+$((DY + 56))" +repage txt:- |
        awk -F'[,:]' '/#000080/ { print $2 + 56 }' | tr '\n' ' '
}

# text_end SHOT TOP BACK: the last column of the name list (dialog 196 to
# 288, left of its scroll bar) in which the row whose band starts at TOP
# shows its text: a pixel not of its background BACK.
text_end()
{
    convert "$OUTDIR/$1.png" -crop "92x9+$((DX + 196))+$((DY + $2 + 2))" +repage txt:- |
        awk -F'[,:]' -v back="#$3" '!/^#/ && index($0, back) == 0 { if ($1 + 196 > end) end = $1 + 196 }
            END { print end + 0 }'
}

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 208 click 1  # "Merge-Import any Files"
win "Merge/Import Multiple Files"; dlg=$id
eval "$(xdotool getwindowgeometry --shell --prefix D "$dlg")"

xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$folder/src.wad"
win "Merge/Import Multiple Files"; shot 10-added
desk_pictures
# The last row is selected: at one height in the path, name, index and
# type lists.
rows=$(column 10-added 11)
[ -n "$rows" ] || fail "no selected row in the path list"
for x in 199 313 381; do
    [ "$(column 10-added $x)" = "$rows" ] ||
        fail "the selected row lies at $(column 10-added $x)in the list at $x, at ${rows}in the path list"
done

# The last four names: the selected one (white on the selection's colour)
# and the three rows above it (black on white).
set -- $rows
top=$1
height=$#
for name in WWWWWWWW WWWWWWW TROOG2G8 TROOG2G; do
    if [ "$top" -eq "$1" ]; then back=000080; else back=FFFFFF; fi
    eval "end_$name=$(text_end 10-added "$top" "$back")"
    top=$((top - height))
done
echo "desktop: name ends TROOG2G $end_TROOG2G, TROOG2G8 $end_TROOG2G8, WWWWWWW $end_WWWWWWW, WWWWWWWW $end_WWWWWWWW"
[ "$end_TROOG2G8" -ge $((end_TROOG2G + 5)) ] || fail "TROOG2G8 is cut: it ends at $end_TROOG2G8, TROOG2G at $end_TROOG2G"
[ "$end_WWWWWWWW" -ge $((end_WWWWWWW + 8)) ] || fail "WWWWWWWW is cut: it ends at $end_WWWWWWWW, WWWWWWW at $end_WWWWWWW"
[ "$end_WWWWWWWW" -lt 286 ] || fail "WWWWWWWW runs to the scroll bar: it ends at $end_WWWWWWWW"

# A 6-byte "PWAD" is no WAD to import: refused with the directory's message.
xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$WORK/six.wad"
win "Directory Error"; shot 20-six-bytes; answer "Directory Error"
win "Merge/Import Multiple Files"; shot 21-still-60
key Escape
win "Voskmar Confirm"; answer "Voskmar Confirm"  # the added files not saved
gone "Merge/Import Multiple Files"
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
desk_pictures
echo "desktop: import lists passed, screenshots in $OUTDIR"
