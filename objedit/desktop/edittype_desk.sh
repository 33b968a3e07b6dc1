#!/bin/sh
# Edit > Edit Type on a linedef in the running editor on the desktop, driven
# like a mapper with xdotool under Xvfb on freedoom2 MAP01: in linedefs mode
# J and "265" make linedef 265 current, Alt+E opens the Edit menu and a
# click takes "Edit Type": the linedef dialog opens with its type menu over
# its top left corner. While the menu is open the dialog must be painted
# beside and below it (its background, flag boxes, labels and texture
# previews) as it is once Esc has closed the menu. Screenshots go to OUTDIR.
#   edittype_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin edittype "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
desk_jump l 265
shot 01-linedef
key alt+e
shot 02-edit-menu
# "Edit Type", the Edit menu's thirteenth entry (its letter, T, is Cut's
# too), on the 1280x1024 screen.
click "$main" 80 263
win "LineDef 265"
fits
shot 03-type-menu
key Escape
win "LineDef 265"
shot 04-menu-closed
# The type menu lies over the dialog's corner, 4 pixels in, about 155 wide
# and 290 high: it was open in the first shot.
python3 "$SHELL_DESK/find_pixel.py" --differ "$OUTDIR/03-type-menu.xwd" "$OUTDIR/04-menu-closed.xwd" \
    $((DX + 10)) $((DY + 10)) $((DX + 150)) $((DY + 280)) || fail "the type menu was not open"
# Beside the menu (the flag boxes' column, the sides, the texture lists and
# previews) and below it (the activation group), down to the row above the
# type button, whose focus mark Esc moves.
python3 "$SHELL_DESK/find_pixel.py" --same "$OUTDIR/03-type-menu.xwd" "$OUTDIR/04-menu-closed.xwd" \
    $((DX + 165)) $((DY + 2)) $((DX + DWIDTH - 2)) $((DY + 440)) ||
    fail "the dialog beside the type menu was not painted while the menu was open"
python3 "$SHELL_DESK/find_pixel.py" --same "$OUTDIR/03-type-menu.xwd" "$OUTDIR/04-menu-closed.xwd" \
    $((DX + 2)) $((DY + 300)) $((DX + 165)) $((DY + 440)) ||
    fail "the dialog below the type menu was not painted while the menu was open"
rm -f "$OUTDIR"/*.xwd
key Escape
gone "LineDef 265"
win "Voskmar 1.0"
desk_close 05-exit-question || fail "exit code $?"
echo "desktop: edit type passed, screenshots in $OUTDIR"
