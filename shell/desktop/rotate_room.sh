#!/bin/sh
# Rotate and Scale on the desktop, driven like a mapper with xdotool under
# Xvfb: a first run opens MAP01; in sectors mode a room that stands alone
# is jumped to and selected with a click; "," starts Rotate and Scale, and
# while it waits G, Shift+G and D must change the grid and leave the tool's
# text on the status line; 90 more "," turn it a quarter to the left and
# Enter keeps it; F2 saves. The saved room must be turned about its centre,
# everything else in place, and dsda-doom must play the level.
# 02-selected.png, 03-waiting*.png, 03-turning.png and 04-turned.png show
# the steps.
#   rotate_room.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin rotate "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null
IWAD=/usr/share/games/doom/freedoom2.wad
room=$(python3 "$HERE/room_turn.py" pick "$IWAD" MAP01)
[ "$room" -ge 0 ] || fail "MAP01 has no room that stands alone"

# The part of the status bar (the main window's bottom 18 rows) from
# LEFT, WIDTH wide, in screenshot NAME: WORK/NAME-PART.ppm.
part()
{
    convert "xwd:$WORK/$1.xwd" -crop "$4x18+$((X + $3))+$((Y + HEIGHT - 19))" +repage "$WORK/$1-$2.ppm"
}

desk_first_run "$PROGRAM"
shot 01-map01
desk_jump s "$room"
# The jump leaves the pointer on the room: a click selects it; the info
# line, which follows the pointer, counts it.
xdotool click 1; settle 5
xdotool mousemove_relative 2 2; settle 3
shot 02-selected
key comma
# While the tool waits for its click, G, Shift+G and D change the grid
# (the grid part of the status bar follows) and leave the tool's text in
# the mode part, the bar's left 370 pixels.
shot 03-waiting
part 03-waiting mode 0 370; part 03-waiting grid 452 56
for k in g shift+g d; do
    key $k
    shot "03-waiting-$k"
    part "03-waiting-$k" mode 0 370; part "03-waiting-$k" grid 452 56
    cmp -s "$WORK/03-waiting-mode.ppm" "$WORK/03-waiting-$k-mode.ppm" ||
        fail "$k took the tool's text off the status line"
done
cmp -s "$WORK/03-waiting-grid.ppm" "$WORK/03-waiting-g-grid.ppm" && fail "G did not change the grid"
key d
# The tool runs: each "," turns one degree more.
xdotool key --delay 30 $(yes comma | head -n 45 | tr '\n' ' ')
shot 03-turning
xdotool key --delay 30 $(yes comma | head -n 45 | tr '\n' ' ')
key Return
settle 5
shot 04-turned
part 04-turned mode 0 370
cmp -s "$WORK/03-waiting-mode.ppm" "$WORK/04-turned-mode.ppm" && fail "the tool's text stayed after the tool"

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
key alt+F4
settle 10
xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && { shot 05-exit-question; answer "Voskmar Confirm" n; }
desk_wait_end || fail "exit code $?"
python3 "$HERE/room_turn.py" check "$IWAD" "$WORK/MAP01.wad" MAP01 "$room" > "$OUTDIR/turn.txt"
status=$?
cat "$OUTDIR/turn.txt"
[ $status -eq 0 ] || fail "the room is not turned a quarter about its centre"
cp "$WORK/MAP01.wad" "$OUTDIR/MAP01.wad"
mkdir -p "$WORK/play"
python3 "$HERE/play_level.py" "$IWAD" "$WORK/MAP01.wad" MAP01 "$WORK/play"
case $? in
  0) ;;
  77) echo "desktop: dsda-doom is missing, the play is left out" ;;
  *) fail "dsda-doom did not play the saved level" ;;
esac
echo "desktop: rotate room passed, screenshots in $OUTDIR"
