#!/bin/sh
# "ThingMask" (the thing filter) in the running editor on the desktop,
# driven like a mapper with xdotool under Xvfb (1366x768) on freedoom2
# MAP01: in things mode with the whole level shown, K opens "Thing Filter
# Mask", a click switches "Enemies" off, OK: every pixel of the map that
# changed must lie at an enemy of MAP01 and every enemy's mark must be gone
# (thing_spots.py); K, "Enemies" on again and OK give back the map as it
# was. Screenshots go to OUTDIR.
#   thingmask_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin thingmask "$2" 1366x768
DESK_XWD=1

# The enemies of the game's thing table.
ENEMIES="7 9 16 58 64 65 66 67 68 71 69 3004 3001 3002 3003 3005 3006 84 87 89 88 72"
desk_first_run "$PROGRAM"
key t
# The pointer rests on the status bar: no object under it, no hint window
# (an object tip shown over the map would cover things compared below).
xdotool mousemove --window "$main" $((WIDTH - 100)) $((HEIGHT - 8)); settle 5
key End
shot 01-all-things
# The map without the menu bar, the info panel's corner and the status bar
# (the panel stands right of the docked left strip, to x = 390).
box="410 $DESK_MAP_TOP $((WIDTH - 2)) $((HEIGHT - 30))"
mask() {
  key k
  win "Thing Filter Mask"; fits
  shot "$1"
  click "$id" 234 144     # "Enemies"
  shot "$2"
  click "$id" 90 302      # OK
  gone "Thing Filter Mask"
  xdotool mousemove --window "$main" $((WIDTH - 100)) $((HEIGHT - 8)); settle 5
}
mask 02-filter 03-enemies-off
shot 04-no-enemies
python3 "$HERE/thing_spots.py" "$OUTDIR/01-all-things.xwd" "$OUTDIR/04-no-enemies.xwd" \
    /usr/share/games/doom/freedoom2.wad MAP01 $box $ENEMIES || fail "not exactly the enemies were hidden"
mask 05-filter 06-enemies-on
shot 07-all-again
python3 "$SHELL_DESK/find_pixel.py" --same "$OUTDIR/01-all-things.xwd" "$OUTDIR/07-all-again.xwd" $box 8 ||
    fail "the map differs with the enemies shown again"
rm -f "$OUTDIR"/*.xwd
desk_close 08-exit-question || fail "exit code $?"
echo "desktop: thing filter passed, screenshots in $OUTDIR"
