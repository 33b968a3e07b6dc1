#!/bin/sh
# The palette editor on the desktop, driven like a mapper with xdotool under
# Xvfb: F7, "Edit Palette", cells 10 to 20 chosen with a click and a
# Shift-click, the R trackbar dragged; the grid's picture equals the headless
# one of the same steps, the edit shows red as the headless run found it,
# and Exit gives the map its own colours back. Screenshots go to OUTDIR.
#   palette_editor.sh PROGRAM GFXEDIT_TESTS OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
TESTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin gfxedit-palette "$3"

VOSK_DESKTOP_FIXTURES=$WORK "$TESTS" --gtest_filter='DesktopFixtures.PaletteGrid' >"$WORK/fixtures.out" 2>&1 ||
    { cat "$WORK/fixtures.out"; exit 1; }
desk_first_run "$PROGRAM"
# The pointer rests on one spot of the map for both pictures of it.
xdotool mousemove 700 560; settle
shot 01-map-before
key F7
win "Manage Lumps"; lumps=$id
xdotool mousemove --window "$lumps" 417 314 click 1  # "Edit Palette"
win "PLAYPAL - COLORMAP Modify"; editor=$id; fits
shot 02-editor-open
# Cell 10 of row 0, then cell 4 of row 1 (index 20) with Shift.
click "$editor" $((8 + 10 * 32 + 5)) $((8 + 5))
desk_mark
xdotool keydown shift mousemove --window "$editor" $((8 + 4 * 32 + 5)) $((8 + 19 + 5)) click 1 keyup shift
settle
# The R trackbar (at 130, 320) dragged from x 195 to x 70 of its own.
desk_mark
xdotool mousemove --window "$editor" $((130 + 195)) $((320 + 12)) mousedown 1
xdotool mousemove --window "$editor" $((130 + 120)) $((320 + 12))
xdotool mousemove --window "$editor" $((130 + 70)) $((320 + 12)) mouseup 1
settle
shot 03-editor-edited
desk_pictures
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
convert "$OUTDIR/03-editor-edited.png" -crop "512x304+$((EX + 8))+$((EY + 8))" +repage "$OUTDIR/03-grid.png"
diff=$(compare -metric AE "$OUTDIR/03-grid.png" "$WORK/fixtures/palette-grid.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the grid differs from the headless one in $diff pixels"
# "All colors" and red -100 %: every colour of the display loses its red.
xdotool mousemove --window "$editor" 670 407 click 1
xdotool mousemove --window "$editor" 80 331 click 1
key ctrl+a; xdotool type -- "-100"; settle
shot 04-all-red-gone
answer "PLAYPAL - COLORMAP Modify" Escape
gone "PLAYPAL - COLORMAP Modify"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"
xdotool mousemove 700 560; settle
shot 05-map-after
desk_pictures
# The map drawn again after Exit has its own colours: what may differ is the
# pointer's echo (a pixel's shift of the game's name, blinking thing marks),
# never the lines and pictures the edited palette would change by thousands.
diff=$(compare -metric AE "$OUTDIR/01-map-before.png" "$OUTDIR/05-map-after.png" null: 2>&1)
echo "desktop: the map after Exit differs in $diff pixels"
[ "$diff" -le 300 ] || fail "the map's look differs after Exit in $diff pixels"
key alt+F4
desk_wait_end || fail "exit code $?"
echo "desktop: palette editor passed"
exit 0
