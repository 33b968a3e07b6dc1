#!/bin/sh
# The info line in the menu row ("Sel=" and what lies under the pointer)
# follows a click or a key at once, on the desktop under Xvfb: on
# freedoom2 MAP01 a click on a thing in things mode selects it (Sel=1,
# 01-before-click, 02-clicked); in linedef mode the thing under the pointer
# is named (03-thing-named), a click selects a line (04-line-clicked) and C
# clears the selection (05-cleared). After each input the info line must
# already be what the pointer moved away and back shows.
#   info_line.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin info-line "$2" 1366x768
DESK_XWD=1

# The info line's two boxes at the right of the menu row.
BOX="1000 0 1366 24"

# The screenshot NAME, then the pointer away and back: the info line must
# not change (it showed the input's outcome already).
settled_line()
{
    shot "$1"
    move $((tx + 200)) $((ty + 100))
    move "$tx" "$ty"
    shot "$1-again"
    python3 "$HERE/find_pixel.py" --same "$OUTDIR/$1.xwd" "$OUTDIR/$1-again.xwd" $BOX >/dev/null ||
        fail "$2: the info line changed only when the pointer moved"
}

desk_first_run "$PROGRAM"
desk_jump t 1
eval "$(xdotool getmouselocation --shell)"
tx=$X ty=$Y
shot 01-before-click
xdotool click 1; settle
settled_line 02-clicked "a click on a thing"
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/01-before-click.xwd" "$OUTDIR/02-clicked.xwd" $BOX >/dev/null ||
    fail "the click did not change Sel="
key l
settled_line 03-thing-named "linedef mode"
xdotool click 1; settle
settled_line 04-line-clicked "a click on a line"
key c
settled_line 05-cleared "C"
python3 "$HERE/find_pixel.py" --same "$OUTDIR/03-thing-named.xwd" "$OUTDIR/05-cleared.xwd" $BOX >/dev/null ||
    fail "C did not bring the first line back"
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
echo "desktop: the info line follows clicks and keys, passed; screenshots in $OUTDIR"
