#!/bin/sh
# A colour role changed on the options' Color page recolours the map: F5 on
# freedoom2 MAP01, the Color tab, "1-Sided LineDef" chosen in the role list
# and a cell of the colour grid clicked, OK; a pixel of a one-sided line
# (the brightest colour of the map before) then shows another colour.
#   color_role.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin color-role "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
move --window "$main" 5 $((HEIGHT - 5))
shot 01-before
box="$((WIDTH / 4)) $((HEIGHT / 8)) $((3 * WIDTH / 4)) $((3 * HEIGHT / 4))"
set -- $(python3 "$HERE/find_pixel.py" "$OUTDIR/01-before.xwd" $box) || fail "no line found on the map"
px=$1
py=$2
echo "desktop: a one-sided line's pixel at $px $py"
key F5
win "Voskmar Options"
sheet=$id
click "$sheet" 384 21
shot 02-color-page
# The page lies 38 pixels below the sheet's top. "1-Sided LineDef" is the
# fifteenth role of the list (at 8, 8; its lines 13 pixels high).
click "$sheet" 50 $((38 + 8 + 2 + 14 * 13 + 6))
shot 03-role-chosen
# A cell of the 8 x 8 grid (at 250, 8; its cells 32 pixels): column 5, row 3.
click "$sheet" $((250 + 4 * 32 + 16)) $((38 + 8 + 2 * 32 + 16))
shot 04-cell-picked
key Return
gone "Voskmar Options"
move --window "$main" 5 $((HEIGHT - 5))
shot 05-after
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/01-before.xwd" "$OUTDIR/05-after.xwd" $px $py $((px + 1)) $((py + 1)) ||
    fail "the one-sided line kept its colour"
rm -f "$OUTDIR"/*.xwd
desk_close 06-closing || fail "exit code $?"
desk_pictures
echo "desktop: colour role passed, screenshots in $OUTDIR"
