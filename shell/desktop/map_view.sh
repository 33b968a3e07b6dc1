#!/bin/sh
# The map view on the desktop, driven like a mapper with xdotool under Xvfb:
# MAP01 opened from a one-level PWAD (Open PWAD after the first run) shows
# fitted; then "+", "-", a digit, Z, End, Tab, the arrows and the wheel each
# change the map and the status bar. With "Center=Cursor" (the default) the
# digit leaves the pointer on the view's centre. Screenshots go to OUTDIR.
#   map_view.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin map-view "$2"
DESK_XWD=1
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/map01.wad" || exit 1

desk_first_run "$PROGRAM"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/map01.wad"; answer "Open PWAD"
win "Voskmar 1.0 - MAP01 - map01.wad"
shot 01-map01-fitted
# The map area (between the menu bar and the info bar) and the status bar.
map="$((X + 2)) $((Y + 30)) $((X + WIDTH - 2)) $((Y + HEIGHT - 170))"
status="$((X + 2)) $((Y + HEIGHT - 20)) $((X + WIDTH - 2)) $((Y + HEIGHT - 2))"
# The middle of the map area (below the 25-pixel menu bar, above the
# 22-pixel status bar); the program's view centre lies half a caption and
# menu bar lower, as it always has.
cx=$((X + WIDTH / 2)); cy=$((Y + (25 + HEIGHT - 22) / 2))
# One step ($1 its name, then the keys, or "wheel").
step()
{
    name=$1; shift
    # The pointer may rest there already: little to wait for.
    xdotool mousemove $cx $cy; settle 5
    case $1 in
    wheel) xdotool click 4 click 4; settle ;;
    *) key "$@" ;;
    esac
    shot "$name"
}
step 02-plus plus
step 03-minus minus
xdotool mousemove $((cx - 200)) $((cy - 150)); settle 5
key 4
set -- $(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
echo "desktop: after the digit the pointer is at $1,$2, the map area's middle $cx,$cy"
[ $(($1 - cx)) -le 2 ] && [ $((cx - $1)) -le 2 ] && [ $(($2 - cy)) -le 30 ] && [ $((cy - $2)) -le 30 ] ||
    fail "the digit did not leave the pointer on the view's centre"
shot 04-digit
step 05-z z
step 06-end End
step 07-tab Tab
step 08-arrow Right
step 09-arrow-up Up
step 10-wheel wheel
# Every step changes the map; all but the arrows (which only scroll) and the
# digit (pointer moved, then the same scale as "-") change the status bar.
cd "$OUTDIR"
python3 "$HERE/find_pixel.py" --steps $map 01-map01-fitted.xwd 02-plus.xwd 03-minus.xwd 04-digit.xwd 05-z.xwd \
    06-end.xwd 07-tab.xwd 08-arrow.xwd 09-arrow-up.xwd 10-wheel.xwd || fail "the map did not change"
python3 "$HERE/find_pixel.py" --steps $status 01-map01-fitted.xwd 02-plus.xwd 03-minus.xwd 05-z.xwd \
    06-end.xwd 07-tab.xwd 10-wheel.xwd || fail "the status bar did not change"
cd "$WORK"
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
echo "desktop: map view passed, screenshots in $OUTDIR"
