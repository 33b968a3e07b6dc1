#!/bin/sh
# The options sheet on the desktop: F5 on freedoom2 MAP01 shows "Voskmar
# Options"; a click on each tab shows its page (a screenshot each, the page
# area must change); Cancel closes the sheet, and F5 again with "Grid
# Dashed" clicked and OK stores the switch (VOSK.CHK byte 360 changes);
# F5 once more with 1234567 typed fast (xdotool type --delay 12) into
# "Cache Patch Size Limit" and 12345 at a person's speed (--delay 150) into
# "Preview Lump Line Limit", and OK stores both as typed.
#   options_sheet.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin options-sheet "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
key F5
win "Voskmar Options"
sheet=$id
fits
shot 01-project
# The tabs' middles along the top of the sheet, in page order.
n=2
for tab in "102 Map" "148 Zoom" "198 Node" "260 Texture" "326 Check" "384 Color" "442 Sound" "508 3D-Mode"; do
    set -- $tab
    click "$sheet" "$1" 21
    shot "$(printf %02d $n)-$2"
    n=$((n + 1))
done
eval "$(xdotool getwindowgeometry --shell --prefix S "$sheet")"
page="$((SX + 10)) $((SY + 40)) $((SX + SWIDTH - 10)) $((SY + SHEIGHT - 50))"
cd "$OUTDIR"
python3 "$HERE/find_pixel.py" --steps $page 01-project.xwd 02-Map.xwd 03-Zoom.xwd 04-Node.xwd 05-Texture.xwd \
    06-Check.xwd 07-Color.xwd 08-Sound.xwd 09-3D-Mode.xwd || fail "a tab did not show its page"
cd "$WORK"
key Escape
gone "Voskmar Options"
before=$(od -An -tu1 -j360 -N1 "$WORK/VOSK.CHK" | tr -d ' ')
key F5
win "Voskmar Options"
sheet=$id
# "Grid Dashed" on the Project page (first column, eighth row), then OK.
click "$sheet" 20 $((34 + 6 + 7 * 22 + 10))
shot 10-grid-dashed-clicked
key Return
gone "Voskmar Options"
after=$(od -An -tu1 -j360 -N1 "$WORK/VOSK.CHK" | tr -d ' ')
echo "desktop: Grid Dashed byte $before -> $after"
[ "$before" != "$after" ] || fail "OK did not store Grid Dashed"
key F5
win "Voskmar Options"
sheet=$id
type_field $sheet 224 433 12 1234567
type_field $sheet 224 477 150 12345
shot 11-limits-typed
key Return
gone "Voskmar Options"
limits=$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<i", d, 486)[0], struct.unpack_from("<H", d, 154)[0])' "$WORK/VOSK.CHK")
echo "desktop: limits stored: $limits"
[ "$limits" = "1234567 12345" ] || fail "OK did not store the typed limits"
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
desk_pictures
echo "desktop: options sheet passed, screenshots in $OUTDIR"
