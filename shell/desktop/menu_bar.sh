#!/bin/sh
# The menu bar's titles stay whole beside the info line, on the desktop
# under Xvfb: on freedoom2 MAP01 the main window as wide as the 1366x768
# screen (01-wide), then sized to 1024x700 (02-1024x700), the pointer on
# the map each time so that the info line shows. At 1024 pixels the ten
# titles are drawn as in the wide window, every pixel up to where the last
# one ends, and the info line still shows beside them; a click on the last
# title opens its menu (03-help-open), whose T opens "Tip of the Day".
#   menu_bar.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin menu-bar "$2" 1366x768
DESK_XWD=1

# The words of the menu row in shot NAME of the main window WIDTH wide, one
# "left right" a line (the titles first, then the info line's texts);
# between two titles lie their margins, 8 pixels each.
words()
{
    python3 "$HERE/find_pixel.py" --runs "$OUTDIR/$1.xwd" 4 4 $(($2 - 4)) 21 8
}

# The shot NAME of the main window at the pointer on the map.
shot_on_map()
{
    move --window "$main" 400 300
    shot "$1"
}

desk_first_run "$PROGRAM"
[ "$X $Y" = "0 0" ] || fail "the main window is at $X,$Y, not at the screen's corner"
shot_on_map 01-wide
words 01-wide 1366 >"$OUTDIR/words-wide.txt"
[ "$(wc -l <"$OUTDIR/words-wide.txt")" -gt 10 ] || fail "the wide menu row holds no info line beside ten titles"
set -- $(sed -n 10p "$OUTDIR/words-wide.txt")
titles_end=$(($2 + 8))

xdotool windowsize --sync "$main" 1024 700
settle
shot_on_map 02-1024x700
python3 "$HERE/find_pixel.py" --same "$OUTDIR/01-wide.xwd" "$OUTDIR/02-1024x700.xwd" 0 0 "$titles_end" 25 ||
    fail "at 1024x700 the titles are not drawn as in the wide window"
words 02-1024x700 1024 >"$OUTDIR/words-1024.txt"
set -- $(sed -n 11p "$OUTDIR/words-1024.txt")
[ -n "$1" ] && [ "$1" -ge "$titles_end" ] || fail "at 1024x700 the info line does not show beside the titles"

set -- $(sed -n 10p "$OUTDIR/words-1024.txt")
click "$main" $((($1 + $2) / 2)) 12
shot 03-help-open
key t
win "Tip of the Day"
answer "Tip of the Day"
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
echo "desktop: the menu bar's titles stay whole at 1024x700, passed; screenshots in $OUTDIR"
